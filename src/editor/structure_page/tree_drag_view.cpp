#include "tree_drag_view.h"

#include "structure_model.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace orbelin::ui {

namespace {

// The view's style with its own drop marks; everything else is the application's style.
class DropMarkStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        if (element != PE_IndicatorItemViewItemDrop || !view || option->rect.isNull()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // The view gives the row's cell, which starts at its indentation, or a line of no
        // height above or below it; both are drawn across the width.
        const int width = view->viewport()->width();
        const QColor colour = option->palette.color(QPalette::Highlight);
        painter->save();
        if (option->rect.height() == 0) {
            painter->fillRect(QRect(0, option->rect.top() - 1, width, 3), colour);
        } else {
            const QRect row(0, option->rect.top(), width, option->rect.height());
            QColor tint = colour;
            tint.setAlpha(64);
            painter->fillRect(row, tint);
            painter->setPen(QPen(colour, 2));
            painter->drawRect(row.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }
};

} // namespace

DragShowingTreeView::DragShowingTreeView(QWidget* parent) : QTreeView(parent)
{
    auto* style = new DropMarkStyle;
    style->setParent(this);
    setStyle(style);
}

void DragShowingTreeView::startDrag(Qt::DropActions supported)
{
    const QModelIndex row = selected_row(this);
    QMimeData* data = row.isValid() ? model()->mimeData({row}) : nullptr;
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The row as shown, from its symbol to the end of its text.
    const QRect shown = visualRect(row);
    const int width = std::min(shown.width(), sizeHintForIndex(row).width());
    drag->setPixmap(viewport()->grab(QRect(shown.topLeft(), QSize(width, shown.height()))));
    // Its top left corner a row's height below the pointer and a little to its right: the row
    // under the pointer, and a line at its lower edge, stay in sight.
    drag->setHotSpot(QPoint(-16, -shown.height()));
    // The model moves the row itself once the drag is over and tells the view that nothing
    // was dropped, so nothing here is removed.
    drag->exec(supported & Qt::MoveAction, Qt::MoveAction);
}

} // namespace orbelin::ui
