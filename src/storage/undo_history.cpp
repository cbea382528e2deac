/*
 * Keeps two stacks with the next step at the back: a usable new change goes on one and empties the
 * other, and an undo or redo carries the top step across with its two record positions swapped.
 */
#include "undo_history.h"

namespace orbelin {

void UndoHistory::changed(const FarSide& before, std::optional<PathCode> row_before,
                          std::optional<PathCode> row_after)
{
    redo_.clear();
    if (!before.usable()) {
        undo_.clear();
        return;
    }
    undo_.push_back({before.version, before.no_file, row_before, row_after});
    if (undo_.size() > kMaxSteps)
        undo_.pop_front();
}

void UndoHistory::move(std::deque<UndoStep>& from, std::deque<UndoStep>& to, const FarSide& replaced)
{
    // Callers must check can_undo or can_redo first: back() needs a step to be there.
    UndoStep step = std::move(from.back());
    from.pop_back();
    if (!replaced.usable()) {
        to.clear();
        return;
    }
    to.push_back({replaced.version, replaced.no_file, step.here, step.there});
}

void UndoHistory::undone(const FarSide& replaced)
{
    move(undo_, redo_, replaced);
}

void UndoHistory::redone(const FarSide& replaced)
{
    move(redo_, undo_, replaced);
}

void UndoHistory::clear()
{
    undo_.clear();
    redo_.clear();
}

} // namespace orbelin
