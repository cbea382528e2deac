#include "find_records.h"

#include "search_key.h"

#include <algorithm>

namespace orbelin {

RecordSearch::RecordSearch(const Dashboard& data)
{
    // Depth first, as the tree shows them.
    const json::ArrayBody& groups = data.groups();
    PathCode code;
    for (std::uint32_t g = 0; g < groups.size; ++g) {
        code = PathCode{Level::Group, {g, 0, 0, 0}};
        add(groups[g], code);
        const json::ArrayBody* categories = child_list(groups[g], Level::Group);
        for (std::uint32_t c = 0; categories && c < categories->size; ++c) {
            code = PathCode{Level::Category, {g, c, 0, 0}};
            add((*categories)[c], code);
            const json::ArrayBody* subs = child_list((*categories)[c], Level::Category);
            for (std::uint32_t s = 0; subs && s < subs->size; ++s) {
                code = PathCode{Level::Subcategory, {g, c, s, 0}};
                add((*subs)[s], code);
                const json::ArrayBody* channels = child_list((*subs)[s], Level::Subcategory);
                for (std::uint32_t k = 0; channels && k < channels->size; ++k)
                    add((*channels)[k], PathCode{Level::Channel, {g, c, s, k}});
            }
        }
    }
}

void RecordSearch::add(const json::Value& record, const PathCode& code)
{
    starts_.push_back(keys_.size());
    codes_.push_back(code);
    if (std::optional<std::string_view> name = record_name(record, code.level))
        append_search_key(*name, keys_);
    keys_.push_back('\0');
    if (code.level != Level::Channel || !record.is_object())
        return;
    if (const json::Value* url = record.object()->get("url"); url && url->is_string()) {
        append_search_key(url->text(), keys_);
        keys_.push_back('\0');
    }
}

std::vector<std::uint32_t> RecordSearch::find(std::string_view typed) const
{
    std::vector<std::uint32_t> found;
    const std::string needle = search_key(typed);
    if (needle.empty())
        return found;
    const std::string_view keys(keys_);
    auto next_start = starts_.begin();
    for (std::size_t at = keys.find(needle); at != std::string_view::npos;
         at = keys.find(needle, at)) {
        // The record whose keys hold the match; a key's zero byte keeps a match inside one key.
        next_start = std::upper_bound(next_start, starts_.end(), at);
        found.push_back(static_cast<std::uint32_t>(next_start - starts_.begin() - 1));
        if (next_start == starts_.end())
            break;
        at = *next_start; // once per record
    }
    return found;
}

} // namespace orbelin
