#include "emoji_row_delegate.h"

#include "emoji_glyphs.h"

#include <QIcon>
#include <QWidget>

namespace orbelin::ui {

void EmojiRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const qsizetype length = emoji_length(option->text, 0);
    if (length == 0)
        return;
    const qreal ratio = option->widget ? option->widget->devicePixelRatioF() : 1.0;
    const QPixmap symbol = emoji_pixmap(option->text.left(length), option->font, ratio);
    QIcon icon;
    // The same image in every state: a selected row would otherwise tint it.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled})
        icon.addPixmap(symbol, mode);
    option->icon = icon;
    option->decorationSize = symbol.deviceIndependentSize().toSize();
    option->features |= QStyleOptionViewItem::HasDecoration;
    // The space after the symbol gives way to the room the style keeps beside an icon.
    const bool space = length < option->text.size() && option->text[length] == QLatin1Char(' ');
    option->text.remove(0, length + (space ? 1 : 0));
}

} // namespace orbelin::ui
