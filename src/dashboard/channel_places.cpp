#include "channel_places.h"

#include "channel_url.h"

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
        if (depth > 0)
            text += " › ";
        if (slot)
            text += record_name(slot->record(), code.level).value_or(std::string_view{});
    }
    return text;
}

ChannelPlaces::ChannelPlaces(const Dashboard& data) : data_(&data)
{
    std::string key;
    for_each_channel(data, [&](const PathCode& code, const json::Value& record) {
        const std::optional<std::string_view> url = channel_url_of(record);
        key.clear();
        if (url && append_channel_key(*url, key))
            entries_.push_back(Entry{hash_of(key), code});
    });
    // Stable, so that equal hashes keep the tree's order and the first is the first place.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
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
    auto it = std::lower_bound(entries_.begin(), entries_.end(), hash,
                               [](const Entry& e, std::uint64_t h) { return e.hash < h; });
    std::optional<Found> found;
    // Two keys may share a hash: each place is checked against the key itself.
    for (; it != entries_.end() && it->hash == hash; ++it) {
        if (key_at(it->code) != key)
            continue;
        if (found)
            ++found->more;
        else
            found = Found{it->code, 0};
    }
    return found;
}

std::vector<std::vector<PathCode>> ChannelPlaces::repeated() const
{
    std::vector<std::vector<PathCode>> channels;
    for (auto from = entries_.begin(); from != entries_.end();) {
        auto to = from + 1;
        while (to != entries_.end() && to->hash == from->hash)
            ++to;
        if (to - from > 1) {
            // Usually one key; after a collision, the places part by key, each in tree order.
            std::vector<std::pair<std::string, PathCode>> keyed;
            for (auto it = from; it != to; ++it)
                keyed.emplace_back(key_at(it->code), it->code);
            std::vector<bool> taken(keyed.size(), false);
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
    auto tree_order = [](const PathCode& a, const PathCode& b) { return a.index < b.index; };
    std::sort(channels.begin(), channels.end(),
              [&](const auto& a, const auto& b) { return tree_order(a.front(), b.front()); });
    return channels;
}

std::vector<PathCode> non_channel_urls(const Dashboard& data)
{
    std::vector<PathCode> found;
    for_each_channel(data, [&](const PathCode& code, const json::Value& record) {
        const std::optional<std::string_view> url = channel_url_of(record);
        if (url && !parse_channel_url(*url))
            found.push_back(code);
    });
    return found;
}

} // namespace orbelin
