// Finding records by part of their name, or channels by part of their URL, as the structure
// tree's search does: in the order of the tree's rows, top to bottom.
#pragma once

#include "dashboard.h"
#include "path_code.h"
#include "sort_records.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbelin {

// The search keys (search_key.h) of every record, made once: a keystroke searches them without
// folding a name again. With a million channels the keys take most of a second to make, so
// they can be made a slice at a time, between the user's actions, and after each change the
// editor makes they are put in order again rather than made anew (the follow_ functions).
class RecordSearch {
public:
    // No keys yet: add_more makes them, from the first record of `data` on.
    explicit RecordSearch(const Dashboard& data);

    // Makes the keys of up to `count` more records, in the order of the tree's rows, and tells
    // whether every record now has its keys. May throw std::bad_alloc; what was made stays.
    bool add_more(const Dashboard& data, std::size_t count);
    bool complete() const { return !next_; }

    // After the record at `from`, with everything it holds, moved to `to` in `data` (up, down
    // or to another parent), puts their keys where the records now are, without folding a name
    // again: with a million channels that takes milliseconds, where new keys take a second.
    // Only for complete keys of the data as it was just before the move. False when the keys
    // do not fit the data so moved; they are of no use then. May throw std::bad_alloc.
    bool follow_move(const Dashboard& data, const PathCode& from, const PathCode& to);
    // Likewise after the record at `code` was deleted with everything it held,
    bool follow_removal(const Dashboard& data, const PathCode& code);
    // after the texts of the record at `code` changed (its name, a channel's URL),
    bool follow_edit(const Dashboard& data, const PathCode& code);
    // after the record at `code` was added, with everything it holds,
    bool follow_addition(const Dashboard& data, const PathCode& code);
    // and after the records of any list took another order (a sort), nothing else changing:
    // each record is found by its identity, or, in the lists `known` holds, at its place before.
    bool follow_reorder(const Dashboard& data, const Reordered* known = nullptr);

    // The numbers of the records whose name holds `typed`, and of the channels whose URL holds
    // it, each once, top to bottom; none for a text that folds to nothing. Only the records
    // that have their keys are searched.
    std::vector<std::uint32_t> find(std::string_view typed) const;
    const PathCode& code(std::uint32_t record) const { return codes_[record]; }
    std::size_t size() const { return codes_.size(); }

private:
    void add(const json::Value& record, const PathCode& code);
    // Where the key of record `number` begins; the end of the keys for the number past the last.
    std::size_t start_of(std::size_t number) const;
    // Moves where the keys of the records from `from` on begin, after keys before them changed
    // size.
    void shift_starts(std::size_t from, std::ptrdiff_t by);
    // The numbers of the record at `code` and of the first record after all it holds, as the
    // keys stand; nullopt when they hold no such record.
    std::optional<std::pair<std::size_t, std::size_t>> run_of(const PathCode& code) const;
    // Every record's path code, from the data as it now stands; tells how many there are.
    std::size_t recode(const Dashboard& data);
    // What a reorder works with: where the run of each record and all it held ends, in the
    // order before; the number each record had, in the order the records now stand; and, for
    // each level, the numbers of one list's records before.
    struct Reordering {
        std::vector<std::size_t> run_ends;
        std::vector<std::size_t> old_of;
        std::array<std::vector<std::pair<const void*, std::size_t>>, 4> before;
        const Reordered* known = nullptr;
    };
    // Appends the number each record of `list` (at `code`, the first of them, whose records
    // held the numbers from `first` to `end`) had before a reorder, and all they hold, and
    // their codes as they now stand; false when the lists do not hold the records they held.
    bool match_reordered(const json::ArrayBody& list, PathCode code, std::size_t first,
                         std::size_t end, Reordering& reordering);

    // Each record's keys, each key followed by a zero byte: its name's, and a channel's URL's.
    std::string keys_;
    std::vector<std::size_t> starts_; // where each record's keys begin
    std::vector<PathCode> codes_;
    // Each record's identity (what its handle points at), which a reorder keeps.
    std::vector<const void*> ids_;
    std::optional<PathCode> next_; // the record whose keys come next
};

} // namespace orbelin
