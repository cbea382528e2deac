#include "find_records.h"

#include "record_counts.h"
#include "search_key.h"

#include <algorithm>

namespace orbelin {

namespace {

// The record after `code` in the order of the tree's rows (depth first): its first child, or
// else the next sibling of it or of its nearest ancestor that has one.
std::optional<PathCode> next_record(const Dashboard& data, const RecordSlot& slot, PathCode code)
{
    if (code.level != Level::Channel) {
        const json::ArrayBody* children = child_list(slot.record(), code.level);
        if (children && children->size > 0) {
            code.level = static_cast<Level>(static_cast<int>(code.level) + 1);
            code.index[code.depth() - 1] = 0;
            return code;
        }
    }
    for (std::uint32_t size = slot.list->size;;) {
        const int last = code.depth() - 1;
        if (code.index[last] + 1 < size) {
            ++code.index[last];
            return code;
        }
        if (code.level == Level::Group)
            return std::nullopt;
        code.index[last] = 0;
        code.level = static_cast<Level>(last - 1);
        const std::optional<RecordSlot> parent = locate(data, code);
        if (!parent)
            return std::nullopt;
        size = parent->list->size;
    }
}

} // namespace

RecordSearch::RecordSearch(const Dashboard& data)
{
    if (data.groups().size > 0)
        next_ = PathCode{};
}

bool RecordSearch::add_more(const Dashboard& data, std::size_t count)
{
    if (next_ && codes_.empty()) {
        // Room for every record at once: growing step by step would copy them over and over.
        const RecordCounts counts = count_records(data);
        codes_.reserve(counts.total());
        starts_.reserve(counts.total());
        // A name and a URL take some tens of bytes: room that is never written takes no memory,
        // and a slice that outgrows it copies the keys once.
        keys_.reserve(counts.total() * 24 + counts.channels * 40);
    }
    for (; next_ && count > 0; --count) {
        const std::optional<RecordSlot> slot = locate(data, *next_);
        if (!slot) { // the data changed since the last slice: the keys end here
            next_.reset();
            break;
        }
        add(slot->record(), *next_);
        next_ = next_record(data, *slot, *next_);
    }
    return complete();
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
