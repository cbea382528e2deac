// Sorting every list of the dashboard by name.
#pragma once

#include "dashboard.h"
#include "message.h"

#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

// The sort key: `name` lower-cased by Unicode's full default case mapping (no locale).
std::string lower_case_key(std::string_view name);

struct SortOutcome {
    // Set when some list cannot be sorted (a name that is not a text, say), or when memory ran
    // out; nothing changed.
    std::optional<Message> problem;
    Undo undo; // restores the order of every list
};

// Sorts the groups, then each group's categories, each category's subcategories and each
// subcategory's channels: stable, by code point of the lower-cased names. Absent lists, and
// list members that are not lists, stay as they are. Every record is checked first: when one
// is not an object or has no text name, nothing moves and `problem` says which record it is.
// Each key is made once per record, so a million channels sort in a fraction of a second.
SortOutcome sort_dashboard(Dashboard& data);

} // namespace orbelin
