/*
 * Draws item text that contains emoji as a row of pieces, pictures for the emoji and ordinary text
 * for the rest. The text is split into runs, each run is measured, and the summed width is placed
 * in the rectangle before anything is drawn. Text with a line break or without emoji goes to the
 * base style unchanged.
 */
#include "emoji_text_style.h"

#include "emoji_glyphs.h"

#include <QFontMetrics>

#include <algorithm>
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
        // Skips the marker and takes the character after it as it is: "&Open" gives "Open" and
        // "A&&B" gives "A&B". An "&" at the very end has nothing to mark and stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

// The proxy takes ownership of the style created here.
EmojiTextStyle::EmojiTextStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void EmojiTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                  const QPalette& palette, bool enabled, const QString& text,
                                  QPalette::ColorRole text_role) const
{
    // The drawing below handles a single line, so text with a line break gets no runs and falls
    // through to the base style.
    const std::vector<TextRun> runs = text.contains(QLatin1Char('\n'))
        ? std::vector<TextRun>{}
        : split_emoji(flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)
                          ? without_mnemonics(text)
                          : text);
    const bool has_emoji =
        std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.emoji; });
    // The base style gets the original `text`, markers included, because it handles the mnemonic
    // flags itself.
    if (!has_emoji) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, text_role);
        return;
    }

    const QFont font = painter->font();
    const QFontMetrics metrics(font);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Runs, pixmaps and widths share one index; the pixmap of a text run stays null.
    std::vector<QPixmap> pixmaps(runs.size());
    std::vector<int> widths;
    int total = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].emoji) {
            pixmaps[i] = emoji_pixmap(runs[i].text, font, ratio);
            // A pixmap's width is in device pixels, while the layout counts logical ones: 40
            // pixels at a ratio of 2 take up 20.
            widths.push_back(qRound(pixmaps[i].width() / pixmaps[i].devicePixelRatio()));
        } else {
            widths.push_back(metrics.horizontalAdvance(runs[i].text));
        }
        total += widths.back();
    }

    // One line of the text's height, placed in `rect` as the flags ask.
    const QRect line = QStyle::alignedRect(
        painter->layoutDirection(),
        Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)),
        QSize(total, metrics.height()), rect);
    // No mnemonic flag here: the markers are already gone, and an "&" that is left must be drawn
    // as a character.
    const int run_flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;

    // The painter belongs to the caller, so its pen is put back after the last run.
    const QPen saved_pen = painter->pen();
    if (text_role != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(text_role), saved_pen.widthF()));
    int x = line.x();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].emoji)
            painter->drawPixmap(x, line.y(), pixmaps[i]);
        else
            painter->drawText(QRect(x, line.y(), widths[i], line.height()), run_flags,
                              runs[i].text);
        x += widths[i];
    }
    painter->setPen(saved_pen);
    (void)enabled; // the palette given is already that of the widget's state
}

} // namespace orbelin::ui
