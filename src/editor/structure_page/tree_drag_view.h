// The structure tree's view while a row is dragged, so that the user sees where it lands: the
// picture of the dragged row stands below and right of the pointer, off the row under it;
// the line between two rows runs across the tree's whole width; and a row that takes the drop
// is filled and framed in the selection colour (the style's own thin frame is easily missed).
#pragma once

#include <QTreeView>

namespace orbelin::ui {

class DragShowingTreeView : public QTreeView {
public:
    explicit DragShowingTreeView(QWidget* parent);

protected:
    void startDrag(Qt::DropActions supported) override;
};

} // namespace orbelin::ui
