// Draws the emoji in the rows of a list or tree (the names of the tree and of the pickers'
// lists) as colour images at the height of the row's text, only for the rows being painted.
// In the tree, the symbol at the start of a row (the emoji before its name) stands in the
// place of an icon; the row's text stays as it is.
#pragma once

#include <QStyledItemDelegate>

namespace orbelin::ui {

class EmojiRowDelegate : public QStyledItemDelegate {
public:
    enum class LeadingSymbol { AsIcon, InText };
    explicit EmojiRowDelegate(QObject* parent, LeadingSymbol leading = LeadingSymbol::AsIcon);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    LeadingSymbol leading_;
};

} // namespace orbelin::ui
