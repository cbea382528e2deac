#include "find_records.h"

#include "record_counts.h"
#include "row_walk.h"
#include "search_key.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace orbelin {

namespace {

// The order of the tree's rows: by position, a record before what it holds.
bool comes_before(const PathCode& a, const PathCode& b)
{
    const int common = std::min(a.depth(), b.depth());
    for (int d = 0; d < common; ++d)
        if (a.index[d] != b.index[d])
            return a.index[d] < b.index[d];
    return a.depth() < b.depth();
}

// Whether `code` is `record` or lies under it.
bool within(const PathCode& code, const PathCode& record)
{
    return code.depth() >= record.depth()
        && std::equal(record.index.begin(), record.index.begin() + record.depth(), code.index.begin());
}

// What a record's handle points at: the same record wherever a reorder puts it. Records without
// (null, true, false) have the same keys as each other.
const void* identity(const json::Value& record)
{
    if (const json::ObjectBody* object = record.object())
        return object;
    if (const json::ArrayBody* array = record.array())
        return array;
    return record.kind() == json::Kind::String || record.kind() == json::Kind::Number
        ? record.text().data()
        : nullptr;
}

// A record's keys, each followed by a zero byte: its name's, and a channel's URL's.
void append_keys(const json::Value& record, Level level, std::string& keys)
{
    if (std::optional<std::string_view> name = record_name(record, level))
        append_search_key(*name, keys);
    keys.push_back('\0');
    if (level != Level::Channel || !record.is_object())
        return;
    if (const json::Value* url = record.object()->get("url"); url && url->is_string()) {
        append_search_key(url->text(), keys);
        keys.push_back('\0');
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
        ids_.reserve(counts.total());
        // A name and a URL take some tens of bytes: room that is never written takes no memory,
        // and a slice that outgrows it copies the keys once.
        keys_.reserve(counts.total() * 24 + counts.channels * 40);
    }
    if (!next_)
        return true;
    RowWalk walk(data, *next_); // done at once when the data changed since the last slice
    for (; !walk.done() && count > 0; --count, walk.next())
        add(walk.record(), walk.code());
    if (walk.done())
        next_.reset();
    else
        next_ = walk.code();
    return complete();
}

std::size_t RecordSearch::start_of(std::size_t number) const
{
    return number < starts_.size() ? starts_[number] : keys_.size();
}

void RecordSearch::shift_starts(std::size_t from, std::ptrdiff_t by)
{
    for (auto it = starts_.begin() + static_cast<std::ptrdiff_t>(from); it != starts_.end(); ++it)
        *it = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(*it) + by);
}

std::optional<std::pair<std::size_t, std::size_t>> RecordSearch::run_of(const PathCode& code) const
{
    const std::size_t first = static_cast<std::size_t>(
        std::lower_bound(codes_.begin(), codes_.end(), code, comes_before) - codes_.begin());
    if (first == codes_.size() || !(codes_[first] == code))
        return std::nullopt;
    std::size_t end = first + 1;
    while (end < codes_.size() && within(codes_[end], code))
        ++end;
    return std::pair{first, end};
}

std::size_t RecordSearch::recode(const Dashboard& data)
{
    codes_.clear();
    if (data.groups().size > 0)
        for (RowWalk walk(data, PathCode{}); !walk.done(); walk.next())
            codes_.push_back(walk.code());
    return codes_.size();
}

bool RecordSearch::follow_move(const Dashboard& data, const PathCode& from, const PathCode& to)
{
    // The moved records, in the order before the move: `from` and what it held, one run.
    const auto run = complete() ? run_of(from) : std::nullopt;
    if (!run)
        return false;
    const auto [first, end] = *run;
    const std::size_t moved = end - first;
    // A move leaves the other records in their order, so the run lands where `to` now is.
    const std::size_t total = codes_.size();
    if (recode(data) != total)
        return false;
    const auto landed = run_of(to);
    if (!landed || landed->second - landed->first != moved)
        return false;
    const std::size_t place = landed->first;

    // Turn the stretch between the old and the new place so that the run lands in its place:
    // the keys' bytes, and where each record's keys begin.
    const std::size_t low = std::min(first, place);
    const std::size_t high = std::max(end, place + moved);
    const std::size_t middle = place < first ? first : end; // the first record to come first
    std::vector<std::size_t> lengths(high - low);
    for (std::size_t n = low; n < high; ++n)
        lengths[n - low] = start_of(n + 1) - starts_[n];
    const std::size_t low_byte = starts_[low];
    std::rotate(keys_.begin() + static_cast<std::ptrdiff_t>(low_byte),
                keys_.begin() + static_cast<std::ptrdiff_t>(start_of(middle)),
                keys_.begin() + static_cast<std::ptrdiff_t>(start_of(high)));
    std::rotate(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(middle - low),
                lengths.end());
    std::rotate(ids_.begin() + static_cast<std::ptrdiff_t>(low),
                ids_.begin() + static_cast<std::ptrdiff_t>(middle),
                ids_.begin() + static_cast<std::ptrdiff_t>(high));
    std::size_t at = low_byte;
    for (std::size_t n = low; n < high; ++n) {
        starts_[n] = at;
        at += lengths[n - low];
    }
    return true;
}

bool RecordSearch::follow_removal(const Dashboard& data, const PathCode& code)
{
    const auto run = complete() ? run_of(code) : std::nullopt;
    if (!run)
        return false;
    const auto [first, end] = *run;
    const std::size_t first_byte = starts_[first];
    const std::size_t bytes = start_of(end) - first_byte;
    keys_.erase(first_byte, bytes);
    starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first),
                  starts_.begin() + static_cast<std::ptrdiff_t>(end));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(first),
               ids_.begin() + static_cast<std::ptrdiff_t>(end));
    shift_starts(first, -static_cast<std::ptrdiff_t>(bytes));
    return recode(data) == starts_.size();
}

bool RecordSearch::follow_edit(const Dashboard& data, const PathCode& code)
{
    const auto run = complete() ? run_of(code) : std::nullopt;
    const std::optional<RecordSlot> slot = locate(data, code);
    if (!run || !slot)
        return false;
    const std::size_t number = run->first;
    std::string fresh;
    append_keys(slot->record(), code.level, fresh);
    const std::size_t old_start = starts_[number];
    const std::size_t old_size = start_of(number + 1) - old_start;
    keys_.replace(old_start, old_size, fresh);
    shift_starts(number + 1, static_cast<std::ptrdiff_t>(fresh.size()) - static_cast<std::ptrdiff_t>(old_size));
    return true;
}

bool RecordSearch::follow_addition(const Dashboard& data, const PathCode& code)
{
    if (!complete())
        return false;
    const std::size_t total = starts_.size();
    const std::size_t now = recode(data);
    const auto run = run_of(code);
    if (!run || now != total + (run->second - run->first))
        return false;
    const auto [place, end] = *run;
    // The new records' keys, put in before those of the record that now follows them.
    std::string fresh;
    std::vector<std::size_t> starts;
    std::vector<const void*> ids;
    RowWalk walk(data, code);
    for (std::size_t n = place; n < end; ++n, walk.next()) {
        starts.push_back(fresh.size());
        ids.push_back(identity(walk.record()));
        append_keys(walk.record(), walk.code().level, fresh);
    }
    ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(place), ids.begin(), ids.end());
    const std::size_t at = start_of(place);
    keys_.insert(at, fresh);
    for (std::size_t& start : starts)
        start += at;
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(place), starts.begin(), starts.end());
    shift_starts(end, static_cast<std::ptrdiff_t>(fresh.size()));
    return true;
}

bool RecordSearch::match_reordered(const json::ArrayBody& list, PathCode code, std::size_t first,
                                   std::size_t end, Reordering& reordering)
{
    // The numbers the list's records had, in the order they stood: the run of each record and
    // all it held ends where the next one's begins.
    std::vector<std::pair<const void*, std::size_t>>& before = reordering.before[code.depth() - 1];
    before.clear();
    for (std::size_t old = first; old < end; old = reordering.run_ends[old])
        before.emplace_back(ids_[old], old);
    if (before.size() != list.size)
        return false;
    // A list whose new order is known, or left in its order, needs no search; in another, a
    // record is found by its identity, and of records without one the first not yet taken (its
    // number then set past them all).
    const std::uint32_t* from = nullptr;
    if (reordering.known)
        if (auto it = reordering.known->lists.find(&list);
            it != reordering.known->lists.end() && it->second + list.size <= reordering.known->from.size())
            from = reordering.known->from.data() + it->second;
    bool in_order = true;
    for (std::uint32_t i = 0; i < list.size && in_order; ++i)
        in_order = (!from || from[i] < list.size) && before[from ? from[i] : i].first == identity(list[i]);
    const auto by_id = [](const std::pair<const void*, std::size_t>& a,
                          const std::pair<const void*, std::size_t>& b) { return a.first < b.first; };
    if (!in_order) {
        from = nullptr;
        std::sort(before.begin(), before.end()); // by identity, then by number: distinct
    }
    // Walked by index: the lists below use buffers of their own level.
    for (std::uint32_t i = 0; i < list.size; ++i) {
        const json::Value& record = list[i];
        std::size_t old;
        if (in_order) {
            old = before[from ? from[i] : i].second;
        } else {
            const std::pair<const void*, std::size_t> wanted{identity(record), 0};
            auto it = std::lower_bound(before.begin(), before.end(), wanted, by_id);
            while (it != before.end() && it->first == wanted.first && it->second == SIZE_MAX)
                ++it;
            if (it == before.end() || it->first != wanted.first)
                return false;
            old = std::exchange(it->second, SIZE_MAX);
        }
        code.index[code.depth() - 1] = i;
        reordering.old_of.push_back(old);
        codes_.push_back(code);
        const json::ArrayBody* children = child_list(record, code.level);
        if (children && children->size > 0) {
            PathCode child = code;
            child.level = static_cast<Level>(static_cast<int>(code.level) + 1);
            child.index[child.depth() - 1] = 0;
            if (!match_reordered(*children, child, old + 1, reordering.run_ends[old], reordering))
                return false;
        } else if (reordering.run_ends[old] != old + 1) {
            return false; // it held records before
        }
    }
    return true;
}

bool RecordSearch::follow_reorder(const Dashboard& data, const Reordered* known)
{
    if (!complete())
        return false;
    const std::size_t total = codes_.size();
    Reordering reordering;
    reordering.known = known;
    // Where the run of each record and all it holds ends, in the order before.
    reordering.run_ends.assign(total, total);
    std::vector<std::size_t> open;
    for (std::size_t n = 0; n < total; ++n) {
        while (!open.empty() && codes_[open.back()].depth() >= codes_[n].depth()) {
            reordering.run_ends[open.back()] = n;
            open.pop_back();
        }
        open.push_back(n);
    }
    // One walk over the rows as they now stand gives each its number before and its code.
    codes_.clear();
    reordering.old_of.reserve(total);
    if (total > 0 && !match_reordered(data.groups(), PathCode{}, 0, total, reordering))
        return false;
    if (reordering.old_of.size() != total)
        return false;
    // The keys copied in the new order; the runs' ends are not needed any more, and their room
    // takes where each record's keys now begin.
    std::string keys;
    keys.reserve(keys_.size());
    std::vector<std::size_t>& starts = reordering.run_ends;
    std::vector<const void*> ids(total);
    for (std::size_t n = 0; n < total; ++n) {
        const std::size_t old = reordering.old_of[n];
        starts[n] = keys.size();
        ids[n] = ids_[old];
        keys.append(keys_, starts_[old], start_of(old + 1) - starts_[old]);
    }
    keys_ = std::move(keys);
    starts_ = std::move(starts);
    ids_ = std::move(ids);
    return true;
}

void RecordSearch::add(const json::Value& record, const PathCode& code)
{
    starts_.push_back(keys_.size());
    codes_.push_back(code);
    ids_.push_back(identity(record));
    append_keys(record, code.level, keys_);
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
