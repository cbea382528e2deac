/*
 * Opens the structure tree's context menu and runs the chosen callback. The event filter finds the
 * row meant, lets fill() build a menu on the stack for it, and blocks in exec() until the menu
 * closes. Enabled states are read once, as the menu opens, from the row, the undo callbacks and
 * the mark in TreeMoveKeys.
 */
#include "tree_context_menu.h"

#include "tree_move_keys.h"

#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTreeView>

namespace orbelin::ui {

namespace {

// The key is shown beside the text; the window's own shortcuts act on it, not the menu.
QAction* add(QMenu& menu, const QString& text, const QKeySequence& keys, std::function<void()> command,
             bool enabled = true)
{
    QAction* action = menu.addAction(text + QLatin1Char('\t') + keys.toString(QKeySequence::NativeText));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, &menu, std::move(command));
    return action;
}

} // namespace

TreeContextMenu::TreeContextMenu(QTreeView* tree, TreeMenuCommands commands)
    : QObject(tree), tree_(tree), commands_(std::move(commands))
{
    setObjectName(QStringLiteral("tree_context_menu"));
    tree->installEventFilter(this);
    tree->viewport()->installEventFilter(this);
}

void TreeContextMenu::fill(QMenu& menu, const QModelIndex& row) const
{
    // can_undo and can_redo are called on every fill, so both must be set.
    add(menu, QStringLiteral("Ongedaan maken"), QKeySequence(Qt::CTRL | Qt::Key_Z), commands_.undo,
        commands_.can_undo());
    add(menu, QStringLiteral("Opnieuw"), QKeySequence(Qt::CTRL | Qt::Key_Y), commands_.redo, commands_.can_redo());
    menu.addSeparator();
    TreeMoveKeys* moves = commands_.moves;
    add(menu, QStringLiteral("Knippen"), QKeySequence(Qt::CTRL | Qt::Key_X), [moves] { moves->cut(); },
        row.isValid());
    // Enabled on any valid row once something is marked; paste() itself compares levels and does
    // nothing on a row that cannot take the record.
    add(menu, QStringLiteral("Plakken"), QKeySequence(Qt::CTRL | Qt::Key_V), [moves] { moves->paste(); },
        row.isValid() && moves->has_mark());
    menu.addSeparator();
    add(menu, QStringLiteral("Eerdere versies…"), QKeySequence(Qt::CTRL | Qt::Key_H), commands_.versions);
    if (row.isValid() && commands_.row_actions)
        commands_.row_actions(menu, row);
}

bool TreeContextMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu || (watched != tree_ && watched != tree_->viewport()))
        return false;
    auto* asked = static_cast<QContextMenuEvent*>(event);
    QModelIndex row;
    QPoint at;
    if (asked->reason() == QContextMenuEvent::Mouse) {
        // The event may come from the tree or its viewport, whose local coordinates differ; the
        // global position suits both, and indexAt() expects viewport coordinates.
        const QPoint in_rows = tree_->viewport()->mapFromGlobal(asked->globalPos());
        row = tree_->indexAt(in_rows);
        // A right-click selects its row first, so that the menu acts on what it shows.
        if (row.isValid())
            tree_->setCurrentIndex(row);
        at = asked->globalPos();
    } else {
        // Without a pointer the menu opens under the current row, or at the viewport's top left
        // corner when there is none.
        row = tree_->currentIndex();
        const QRect shown = tree_->visualRect(row);
        at = tree_->viewport()->mapToGlobal(row.isValid() ? shown.bottomLeft() : QPoint(0, 0));
    }
    QMenu menu(tree_);
    fill(menu, row);
    menu.exec(at);
    return true;
}

} // namespace orbelin::ui
