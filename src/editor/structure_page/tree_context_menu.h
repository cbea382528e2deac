// The structure tree's context menu, by right-click or the Menu key: taking changes back and
// making them again, the earlier versions, and the keyboard's move (cut and paste), each with
// its key shown; rows may add actions of their own (a channel's URL).
#pragma once

#include <QObject>

#include <functional>

class QMenu;
class QModelIndex;
class QTreeView;

namespace orbelin::ui {

class TreeMoveKeys;

struct TreeMenuCommands {
    std::function<void()> undo, redo, versions;
    std::function<bool()> can_undo, can_redo;
    TreeMoveKeys* moves = nullptr;
    // Adds the actions of the row at `row` (valid) to `menu`.
    std::function<void(QMenu& menu, const QModelIndex& row)> row_actions;
};

class TreeContextMenu : public QObject {
public:
    TreeContextMenu(QTreeView* tree, TreeMenuCommands commands);
    // Fills `menu` as it opens over the row at `row` (maybe invalid).
    void fill(QMenu& menu, const QModelIndex& row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeView* tree_;
    TreeMenuCommands commands_;
};

} // namespace orbelin::ui
