/*
 * Draws an item's text through draw_emoji_line when its runs hold emoji, and hands it to the base
 * style otherwise.
 */
#include "emoji_text_style.h"

#include "emoji_text_line.h"

#include <QPainter>
#include <QStyleFactory>

#include <vector>

namespace orbelin::ui {

namespace {

// The text as shown: "&&" becomes "&", and a single "&" (a mnemonic marker) goes.
QString without_mnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "&" is skipped and the character after it kept: "&Open" gives "Open", "a && b" gives
        // "a & b"; a "&" at the very end stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

EmojiTextStyle::EmojiTextStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void EmojiTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                  const QPalette& palette, bool enabled, const QString& text,
                                  QPalette::ColorRole text_role) const
{
    // Text with a line break gets no runs and so goes to the base style, since draw_emoji_line
    // sets a single line.
    const std::vector<TextRun> runs = text.contains(QLatin1Char('\n'))
        ? std::vector<TextRun>{}
        : split_emoji(flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)
                          ? without_mnemonics(text)
                          : text);
    if (!has_emoji(runs)) {
        // The text goes on with its markers still in it, for Qt to treat as `flags` ask.
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, text_role);
        return;
    }
    // Put back after drawing, as the painter is the caller's.
    const QPen saved_pen = painter->pen();
    if (text_role != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(text_role), saved_pen.widthF()));
    draw_emoji_line(painter, rect, Qt::Alignment(flags), runs);
    painter->setPen(saved_pen);
    (void)enabled; // the palette given is already that of the widget's state
}

} // namespace orbelin::ui
