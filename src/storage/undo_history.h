// The way back and forth through the changes made in one window. Each step names the version
// that holds the file as it stood on the far side of one change: undoing writes that version
// back, and the version the undo's own save keeps (the file after the change) becomes the step
// to redo, and the other way round. The steps end where this window's view of the file began:
// at the start, or at a re-read after a change by another program.
#pragma once

#include "path_code.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace orbelin {

struct UndoStep {
    // The version to write back; empty with `no_file`: there was no file, and writing the step
    // back writes empty data.
    std::string version;
    bool no_file = false;
    // The record the change touched, where it stands on the far side, and where on this side.
    std::optional<PathCode> there;
    std::optional<PathCode> here;
};

// What a save reports of the content it replaced, as the far side of a step.
struct FarSide {
    std::string version; // empty: not kept
    bool no_file = false; // there was no file
    bool usable() const { return no_file || !version.empty(); }
};

class UndoHistory {
public:
    // Far more than anyone takes back; the versions themselves are kept by their own limits.
    static constexpr std::size_t kMaxSteps = 1000;

    // A change was saved; `before` is the content it replaced. The steps to redo go. When the
    // content before could not be kept, no way back leads past this change.
    void changed(const FarSide& before, std::optional<PathCode> row_before, std::optional<PathCode> row_after);
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    const UndoStep& next_undo() const { return undo_.back(); }
    const UndoStep& next_redo() const { return redo_.back(); }
    // The step was written back; `replaced` is what that write replaced: the step the other way.
    void undone(const FarSide& replaced);
    void redone(const FarSide& replaced);
    // Nothing to take back or redo (a re-read, or a write refused because the file changed).
    void clear();

private:
    static void move(std::deque<UndoStep>& from, std::deque<UndoStep>& to, const FarSide& replaced);

    std::deque<UndoStep> undo_;
    std::deque<UndoStep> redo_;
};

} // namespace orbelin
