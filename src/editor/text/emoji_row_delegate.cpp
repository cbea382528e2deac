#include "emoji_row_delegate.h"

#include "emoji_glyphs.h"
#include "emoji_text_line.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QWidget>

namespace orbelin::ui {

EmojiRowDelegate::EmojiRowDelegate(QObject* parent, LeadingSymbol leading)
    : QStyledItemDelegate(parent), leading_(leading)
{
}

void EmojiRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (leading_ != LeadingSymbol::AsIcon)
        return;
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

void EmojiRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const std::vector<TextRun> runs = split_emoji(row.text);
    const QWidget* widget = row.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (!has_emoji(runs)) {
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
        return;
    }

    // The row as the style draws it (background, selection, icon, focus) without its text,
    // then the text in the place the style gives it, with the colours the style would take.
    QRect text_rect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    text_rect.adjust(margin, 0, -margin, 0);
    row.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    const QPalette::ColorGroup group = !(row.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (row.state & QStyle::State_Active)                              ? QPalette::Normal
                                                                          : QPalette::Inactive;
    painter->save();
    painter->setFont(row.font);
    painter->setPen(row.palette.color(group, row.state & QStyle::State_Selected
                                                 ? QPalette::HighlightedText
                                                 : QPalette::Text));
    painter->setClipRect(text_rect, Qt::IntersectClip);
    draw_emoji_line(painter, text_rect, row.displayAlignment, runs,
                    row.textElideMode != Qt::ElideNone);
    painter->restore();
}

} // namespace orbelin::ui
