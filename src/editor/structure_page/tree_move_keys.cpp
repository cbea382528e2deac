/*
 * Moves a tree row in two steps: a cut that only marks it and a paste that has it moved. Keys
 * arrive through the event filter, while the context menu calls cut() and paste() directly.
 * set_mark() keeps `mark_` and the model's marked row the same, and paste_destination() works out
 * the target handed to `move_`.
 */
#include "tree_move_keys.h"

#include "structure_model.h"
#include "tree_drag.h"

#include <QKeyEvent>
#include <QTreeView>

namespace orbelin::ui {

TreeMoveKeys::TreeMoveKeys(QTreeView* tree, MovableStructureModel* model, MoveHandler move)
    : QObject(tree), tree_(tree), model_(model), move_(std::move(move))
{
    tree->installEventFilter(this);
    // A path code names a place only until the next rebuild.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { set_mark(std::nullopt); });
    // The model goes before the tree does (DashboardGUI owns it): no more moves then.
    connect(model, &QObject::destroyed, this, [this] {
        model_ = nullptr;
        // Reset directly, as set_mark() would call into the model being destroyed.
        mark_.reset();
    });
}

// Calls into the model, so `model_` must not be null here.
void TreeMoveKeys::set_mark(std::optional<PathCode> code)
{
    mark_ = code;
    model_->set_marked(code);
}

bool TreeMoveKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tree_ || event->type() != QEvent::KeyPress || !model_)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Cut)) {
        cut();
        return true;
    }
    if (key->matches(QKeySequence::Paste)) {
        paste();
        return true;
    }
    if (key->key() == Qt::Key_Escape && mark_) {
        set_mark(std::nullopt);
        return true;
    }
    return false;
}

void TreeMoveKeys::cut()
{
    if (model_)
        set_mark(path_code_of(selected_row(tree_)));
}

void TreeMoveKeys::paste()
{
    const std::optional<PathCode> row = path_code_of(selected_row(tree_));
    if (!model_ || !mark_ || !row)
        return;
    // A row that cannot take the record leaves the mark in place, for a try on another row.
    const std::optional<Destination> to = paste_destination(mark_->level, *row);
    if (!to)
        return;
    // Copied first, because clearing the mark empties `mark_` before the handler gets the code.
    const PathCode code = *mark_;
    set_mark(std::nullopt);
    move_(code, *to);
}

std::optional<Destination> paste_destination(Level level, const PathCode& row)
{
    if (holds_level(row, level))
        return Destination{row, std::nullopt};
    if (row.level != level)
        return std::nullopt;
    Destination to;
    // For level value 2 and indexes {1, 4, 2}, the parent gets level 1 and {1, 4, 0}, and `before`
    // becomes 3. A group has no parent, so `to.parent` stays empty.
    if (level != Level::Group) {
        PathCode parent = row;
        parent.level = static_cast<Level>(static_cast<int>(level) - 1);
        parent.index[row.depth() - 1] = 0;
        to.parent = parent;
    }
    to.before = row.index[row.depth() - 1] + 1;
    return to;
}

} // namespace orbelin::ui
