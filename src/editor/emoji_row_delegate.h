// Draws the symbol at the start of a tree row (the emoji before its name) as a colour image at
// the height of the row's text, in the place of an icon. The row's text stays as it is.
#pragma once

#include <QStyledItemDelegate>

namespace orbelin::ui {

class EmojiRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace orbelin::ui
