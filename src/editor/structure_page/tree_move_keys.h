// Moving a row from the keyboard: Ctrl+X marks the selected row, Ctrl+V on a row of its
// parent's level moves it there as the last of that list, on a row of its own level right
// after that row; Escape forgets the mark, and so does every rebuild of the tree. The marked
// row shows in italics.
#pragma once

#include "move_to_parent.h"

#include <QObject>

#include <functional>
#include <optional>

class QTreeView;

namespace orbelin::ui {

class MovableStructureModel;

class TreeMoveKeys : public QObject {
public:
    using MoveHandler = std::function<void(const PathCode& code, const Destination& to)>;

    // Watches `tree`'s keys; `model` is the tree's. Lives as long as the tree.
    TreeMoveKeys(QTreeView* tree, MovableStructureModel* model, MoveHandler move);

    // Ctrl+X and Ctrl+V, also from the tree's context menu.
    void cut();
    void paste();
    bool has_mark() const { return mark_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set_mark(std::optional<PathCode> code);

    QTreeView* tree_;
    MovableStructureModel* model_;
    MoveHandler move_;
    std::optional<PathCode> mark_;
};

// Where a record of `level` goes when pasted on the row at `row`: into it when it is one level
// up, right after it when it is of the same level; nullopt otherwise.
std::optional<Destination> paste_destination(Level level, const PathCode& row);

} // namespace orbelin::ui
