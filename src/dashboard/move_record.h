// Moving a record one place within its own list.
#pragma once

#include "dashboard.h"
#include "message.h"
#include "path_code.h"

#include <optional>

namespace orbelin {

struct MoveOutcome {
    // The record's new path code; nullopt when it could not move further and nothing changed.
    std::optional<PathCode> target;
    Undo undo;
    // Set when memory ran out; nothing changed then.
    std::optional<Message> problem;
};

// Exchanges the record at `code` with its neighbour `direction` places away (-1 or +1), when
// that neighbour exists. A code that locates nothing changes nothing.
MoveOutcome move_record(Dashboard& data, const PathCode& code, int direction);

} // namespace orbelin
