// Moving a record to another place: into another parent one level up (a channel into another
// subcategory, a subcategory into another category, a category into another group), or to
// another place in its own list.
#pragma once

#include "dashboard.h"
#include "message.h"
#include "path_code.h"

#include <cstdint>
#include <optional>

namespace orbelin {

// Where a record is to go: the record whose list takes it (nullopt: the dashboard data itself,
// the list of groups), and the record of that list it is to stand before, by its position as
// the list stands before the move (nullopt, or the list's size: last).
struct Destination {
    std::optional<PathCode> parent;
    std::optional<std::uint32_t> before;
};

// Whether a record of `level` belongs in the list of a record at `parent` (one level up).
bool holds_level(const std::optional<PathCode>& parent, Level level);

struct RelocateOutcome {
    // The record's new path code; nullopt when nothing changed.
    std::optional<PathCode> target;
    Undo undo;
    // Set when the move was refused (a namesake in the parent) or memory ran out; nothing
    // changed then.
    std::optional<Message> problem;
};

// Moves the record at `code`, with everything it holds, to `to`. A parent without its list
// gets one, as its last member. Refused when a category or subcategory of the same name
// already stands in the new parent; channels of one name may stand side by side. A code or a
// destination that locates nothing, or a parent of the wrong level, changes nothing.
RelocateOutcome move_to_parent(Dashboard& data, const PathCode& code, const Destination& to);

} // namespace orbelin
