// Where each channel of a dashboard stands, found by its identity (channel_url.h): the hint
// that a typed URL is already filed, the skipping of known channels on import, and the check's
// list of channels filed twice.
#pragma once

#include "dashboard.h"
#include "path_code.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelin {

// Calls `visit(code, record)` for every channel record, in the order of the tree's rows.
template <class Visit> void for_each_channel(const Dashboard& data, Visit&& visit)
{
    PathCode code;
    code.level = Level::Channel;
    const json::ArrayBody& groups = data.groups();
    for (std::uint32_t g = 0; g < groups.size; ++g) {
        const json::ArrayBody* categories = child_list(groups[g], Level::Group);
        for (std::uint32_t c = 0; categories && c < categories->size; ++c) {
            const json::ArrayBody* subcategories = child_list((*categories)[c], Level::Category);
            for (std::uint32_t s = 0; subcategories && s < subcategories->size; ++s) {
                const json::ArrayBody* channels = child_list((*subcategories)[s], Level::Subcategory);
                for (std::uint32_t k = 0; channels && k < channels->size; ++k) {
                    code.index = {g, c, s, k};
                    visit(code, (*channels)[k]);
                }
            }
        }
    }
}

// A channel record's "url" member when it is a text, else nullopt.
std::optional<std::string_view> channel_url_of(const json::Value& record);

// "GROUP › CATEGORY › SUBCATEGORY" of the channel at `code`, the names as stored (a record
// without a text name gives an empty one).
std::string place_text(const Dashboard& data, const PathCode& channel);

// Made over the data in one go, or a slice at a time between a window's events, and then asked
// many times; it holds places, so it is made anew after every change of the data.
class ChannelPlaces {
public:
    explicit ChannelPlaces(const Dashboard& data); // made whole
    // Empty: add_more makes it, from the first channel of `data` on.
    struct Later {};
    ChannelPlaces(const Dashboard& data, Later);
    // Takes in up to `count` more channels (at least those of one subcategory); true once every
    // channel is in. A list that is shorter than it was is passed over, not read past.
    bool add_more(std::size_t count);
    bool complete() const { return complete_; }

    struct Found {
        PathCode first;   // the first place in the tree's order
        std::size_t more; // how many other places hold the channel
    };
    // Where the channel of key `key` (channel_key) stands; nullopt when nowhere. Once complete.
    std::optional<Found> find(std::string_view key) const;
    // The channels that stand in more than one place: each channel's places in the tree's
    // order, the channels in the order of their first places.
    std::vector<std::vector<PathCode>> repeated() const;
    // The number of channels taken in whose URL is a channel's.
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::uint64_t hash;
        std::array<std::uint32_t, 4> index; // the channel's place
        std::uint32_t next;                 // the entry before it in its bucket, plus one; 0: none
    };
    static PathCode code_of(const Entry& entry) { return PathCode{Level::Channel, entry.index}; }
    // The key of the channel at `code`; empty when that is no longer a channel's URL.
    std::string key_at(const PathCode& code) const;
    void link_buckets();

    const Dashboard* data_;
    // A hash table chained through the entries, which stand in the tree's order: a bucket
    // holds its last entry plus one. Sized for the channels there were when it was begun, and
    // linked once every channel is in.
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> buckets_;
    std::array<std::uint32_t, 4> cursor_{}; // the next channel to take in
    bool complete_ = false;
};

// The channels whose URL is a text that is not a channel's URL, in the tree's order.
std::vector<PathCode> non_channel_urls(const Dashboard& data);

} // namespace orbelin
