#include "tree_focus.h"

#include "structure_model.h"

#include <QEvent>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QTreeView>

namespace orbelin::ui {

namespace {

class FocusRowSelector : public QObject {
public:
    explicit FocusRowSelector(QTreeView* tree) : QObject(tree), tree_(tree)
    {
        tree->installEventFilter(this);
    }

protected:
    // Runs before the view's own handler, which then finds a current row and keeps it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only the user's step into the tree with Tab or Shift+Tab: a click selects the row
        // clicked on by itself, and a keyboard that comes back (with the window, after a box
        // or a page switch, from the search) selects nothing, which a rebuild has cleared.
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        QItemSelectionModel* selection = tree_->selectionModel();
        if (!selection || !tree_->model() || selected_row(tree_).isValid())
            return false;
        QModelIndex row = tree_->currentIndex();
        // Else the row Qt makes current: the first one shown.
        for (int i = 0; !row.isValid() && i < tree_->model()->rowCount(); ++i)
            if (!tree_->isRowHidden(i, {}))
                row = tree_->model()->index(i, 0);
        if (row.isValid())
            selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect
                                                | QItemSelectionModel::Rows);
        return false;
    }

private:
    QTreeView* tree_;
};

} // namespace

void select_focus_row_on_entry(QTreeView* tree)
{
    new FocusRowSelector(tree);
}

} // namespace orbelin::ui
