// Removing a record, with everything below it, by its path code.
#pragma once

#include "dashboard.h"
#include "message.h"
#include "path_code.h"

#include <optional>

namespace orbelin {

struct DeleteOutcome {
    bool removed = false; // false when the code locates nothing; nothing changed then
    Undo undo;            // puts the record back at its place
    std::optional<Message> problem; // set when memory ran out; nothing changed then
};

// The records after it move up one place; a parent whose list becomes empty keeps the empty
// list.
DeleteOutcome delete_record(Dashboard& data, const PathCode& code);

} // namespace orbelin
