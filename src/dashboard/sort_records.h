// Sorting every list of the dashboard by name.
#pragma once

#include "dashboard.h"
#include "message.h"
#include "speed_thresholds.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orbelin {

// The sort key: `name` lower-cased by Unicode's full default case mapping (no locale).
std::string lower_case_key(std::string_view name);

// The new order of each list a sort changed, so that what follows the records (the search
// keys) need not find each one again: where in `from` the list's places begin, and for each
// place the position its record held before.
struct Reordered {
    std::unordered_map<const json::ArrayBody*, std::size_t> lists;
    std::vector<std::uint32_t> from;
};

struct SortOutcome {
    // Set when some list cannot be sorted (a name that is not a text, say), or when memory ran
    // out; nothing changed.
    std::optional<Message> problem;
    Undo undo; // restores the order of every list
    Reordered reordered;
};

// Sorts the groups, then each group's categories, each category's subcategories and each
// subcategory's channels: stable, by code point of the lower-cased names. Absent lists, and
// list members that are not lists, stay as they are. Every record is checked first: when one
// is not an object or has no text name, nothing moves and `problem` says which record it is.
// Each name is looked up and its key made once per record, in one walk that checks them too,
// so a million channels sort in a fraction of a second. Data read from a file of
// `two_parts_from` bytes or more is walked in two halves at once, the second on another
// thread, with the same outcome; tests lower the size.
SortOutcome sort_dashboard(Dashboard& data, std::size_t two_parts_from = platform::kTwoPartsFrom);

} // namespace orbelin
