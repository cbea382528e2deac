/*
 * Walks the tree of groups, categories, subcategories and channels, and notes for each channel
 * with a recognised URL the hash of its key and its four indices. add_more collects these entries
 * and, at the end of the tree, has link_buckets chain them into a hash table. find goes through
 * that table and repeated sorts the entries by hash; both confirm a match by building the key
 * again from the data. The dashboard is held by pointer, so it must outlive the object and stay
 * unchanged between the walk and the lookups.
 */
#include "channel_places.h"

#include "channel_url.h"
#include "record_counts.h"

#include <algorithm>
#include <functional>

namespace orbelin {

namespace {

std::uint64_t hash_of(std::string_view key)
{
    return std::hash<std::string_view>{}(key);
}

} // namespace

std::optional<std::string_view> channel_url_of(const json::Value& record)
{
    const json::ObjectBody* object = record.object();
    const json::Value* url = object ? object->get("url") : nullptr;
    if (!url || !url->is_string())
        return std::nullopt;
    return url->text();
}

std::string place_text(const Dashboard& data, const PathCode& channel)
{
    std::string text;
    for (int depth = 0; depth < 3; ++depth) {
        PathCode code = channel;
        code.level = static_cast<Level>(depth);
        const std::optional<RecordSlot> slot = locate(data, code);
        // The separator depends on the depth, not on whether a record was found, so the text has
        // two of them even when a name is missing.
        if (depth > 0)
            text += " › ";
        if (slot)
            text += record_name(slot->record(), code.level).value_or(std::string_view{});
    }
    return text;
}

ChannelPlaces::ChannelPlaces(const Dashboard& data) : ChannelPlaces(data, Later{})
{
    // With the largest count, the walk ends at the end of the tree, so the table is linked when
    // the constructor returns.
    add_more(static_cast<std::size_t>(-1));
}

ChannelPlaces::ChannelPlaces(const Dashboard& data, Later) : data_(&data)
{
    // Twice as many buckets as channels, so that chains stay short.
    const std::size_t channels = count_records(data).channels;
    // A power of two, so that a hash is reduced by a mask of size - 1. 100 channels give 256
    // buckets, the first doubling of 16 that reaches 200.
    std::size_t buckets = 16;
    while (buckets < 2 * channels)
        buckets *= 2;
    buckets_.assign(buckets, 0);
    entries_.reserve(channels);
}

void ChannelPlaces::link_buckets()
{
    // Apart from the walk, in one tight loop: the buckets' random writes, interleaved with the
    // walk's reads, made the whole twice as slow.
    const std::size_t mask = buckets_.size() - 1;
    // Each entry goes to the front of its chain. If entries 0 and 4 share a bucket, it holds 1
    // first; then entry 4 gets next = 1 and the bucket holds 5.
    for (std::uint32_t i = 0; i < entries_.size(); ++i) {
        std::uint32_t& bucket = buckets_[entries_[i].hash & mask];
        entries_[i].next = bucket;
        bucket = i + 1;
    }
}

bool ChannelPlaces::add_more(std::size_t count)
{
    std::string key;
    const json::ArrayBody& groups = data_->groups();
    // References into cursor_: the position outlasts the call, and the copy of cursor_ put in an
    // Entry holds the current k.
    auto& [g, c, s, k] = cursor_;
    // The lists on the way down are looked up once per subcategory, not once per channel.
    while (!complete_ && count > 0) {
        // The end is noticed only on a pass with count left. A slice used up by the last channel
        // returns false, and the next call links the buckets.
        if (g >= groups.size) {
            link_buckets();
            complete_ = true;
            break;
        }
        const json::ArrayBody* categories = child_list(groups[g], Level::Group);
        if (!categories || c >= categories->size) {
            ++g;
            c = s = k = 0;
            continue;
        }
        const json::ArrayBody* subcategories = child_list((*categories)[c], Level::Category);
        if (!subcategories || s >= subcategories->size) {
            ++c;
            s = k = 0;
            continue;
        }
        const json::ArrayBody* channels = child_list((*subcategories)[s], Level::Subcategory);
        for (; channels && k < channels->size; ++k) {
            const std::optional<std::string_view> url = channel_url_of((*channels)[k]);
            key.clear();
            if (url && append_channel_key(*url, key))
                entries_.push_back(Entry{hash_of(key), cursor_, 0});
            // Channels without a usable URL count too. The loop finishes its subcategory after
            // count reaches 0, so count must stay there: wrapping round would keep the outer loop
            // going.
            count -= count > 0 ? 1 : 0;
        }
        ++s;
        k = 0;
    }
    return complete_;
}

std::string ChannelPlaces::key_at(const PathCode& code) const
{
    std::string key;
    const std::optional<RecordSlot> slot = locate(*data_, code);
    if (slot)
        if (const std::optional<std::string_view> url = channel_url_of(slot->record()))
            append_channel_key(*url, key);
    return key;
}

std::optional<ChannelPlaces::Found> ChannelPlaces::find(std::string_view key) const
{
    const std::uint64_t hash = hash_of(key);
    std::optional<Found> found;
    // The chain runs from the bucket's last entry back; two keys may share a hash, so each
    // place is checked against the key itself.
    for (std::uint32_t at = buckets_[hash & (buckets_.size() - 1)]; at != 0; at = entries_[at - 1].next) {
        const Entry& entry = entries_[at - 1];
        // Entries of one bucket may share only the hash's low bits; comparing the whole hash first
        // saves parsing their URLs.
        if (entry.hash != hash || key_at(code_of(entry)) != key)
            continue;
        // For a channel at entries 2, 5 and 9 the chain gives 9, 5, 2: `first` is overwritten
        // until it is entry 2, and `more` ends at 2.
        if (found) {
            ++found->more;
            found->first = code_of(entry); // an earlier place
        } else {
            found = Found{code_of(entry), 0};
        }
    }
    return found;
}

std::vector<std::vector<PathCode>> ChannelPlaces::repeated() const
{
    // The entries by hash, each hash's in the tree's order.
    std::vector<std::uint32_t> by_hash(entries_.size());
    for (std::uint32_t i = 0; i < by_hash.size(); ++i)
        by_hash[i] = i;
    // The sort must be stable: equal hashes keep ascending entry numbers, so the front of each
    // list below is the channel's first place.
    std::stable_sort(by_hash.begin(), by_hash.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return entries_[a].hash < entries_[b].hash; });
    std::vector<std::vector<PathCode>> channels;
    for (auto from = by_hash.begin(); from != by_hash.end();) {
        auto to = from + 1;
        while (to != by_hash.end() && entries_[*to].hash == entries_[*from].hash)
            ++to;
        if (to - from > 1) {
            // Usually one key; after a collision, the places part by key, each in tree order.
            std::vector<std::pair<std::string, PathCode>> keyed;
            for (auto it = from; it != to; ++it)
                keyed.emplace_back(key_at(code_of(entries_[*it])), code_of(entries_[*it]));
            std::vector<bool> taken(keyed.size(), false);
            // With keys A, B, A, the first round gathers places 0 and 2, the second finds B alone
            // and drops it, and the third is skipped as taken.
            for (std::size_t i = 0; i < keyed.size(); ++i) {
                if (taken[i])
                    continue;
                std::vector<PathCode> places;
                for (std::size_t j = i; j < keyed.size(); ++j)
                    if (!taken[j] && keyed[j].first == keyed[i].first) {
                        taken[j] = true;
                        places.push_back(keyed[j].second);
                    }
                if (places.size() > 1)
                    channels.push_back(std::move(places));
            }
        }
        from = to;
    }
    // Indices compare from the group down, so {0, 2, 0, 5} comes before {1, 0, 0, 0}.
    std::sort(channels.begin(), channels.end(),
              [](const auto& a, const auto& b) { return a.front().index < b.front().index; });
    return channels;
}

std::vector<PathCode> non_channel_urls(const Dashboard& data)
{
    std::vector<PathCode> found;
    for_each_channel(data, [&](const PathCode& code, const json::Value& record) {
        const std::optional<std::string_view> url = channel_url_of(record);
        // append_channel_key refuses the same texts, so these are the channels with a text URL
        // that ChannelPlaces makes no entry for.
        if (url && !parse_channel_url(*url))
            found.push_back(code);
    });
    return found;
}

} // namespace orbelin
