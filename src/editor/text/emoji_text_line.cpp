/*
 * Measures the runs of a split text, places them as one line in a rectangle and paints them from
 * left to right, emoji as pixmaps and the rest as text. Measuring comes first because the
 * alignment needs the total width. The caller sets the painter's font, pen and clip beforehand;
 * the font also decides the line's height and the size of the emoji.
 */
#include "emoji_text_line.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace orbelin::ui {

bool has_emoji(const std::vector<TextRun>& runs)
{
    return std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.emoji; });
}

void draw_emoji_line(QPainter* painter, const QRect& rect, Qt::Alignment alignment,
                     const std::vector<TextRun>& runs, bool elide)
{
    const QFont font = painter->font();
    const QFontMetrics metrics(font);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    std::vector<QPixmap> pixmaps(runs.size());
    std::vector<int> widths;
    int total = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].emoji) {
            pixmaps[i] = emoji_pixmap(runs[i].text, font, ratio);
            // A pixmap's width() counts device pixels: 40 at ratio 2 takes 20 on the line.
            widths.push_back(qRound(pixmaps[i].width() / pixmaps[i].devicePixelRatio()));
        } else {
            widths.push_back(metrics.horizontalAdvance(runs[i].text));
        }
        total += widths.back();
    }

    // Without `elide` the line keeps its full width and may reach beyond `rect`; only the
    // painter's clip then cuts it off.
    const QRect line = QStyle::alignedRect(
        painter->layoutDirection(), alignment & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask),
        QSize(elide ? std::min(total, rect.width()) : total, metrics.height()), rect);
    const int run_flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    const QString ellipsis = QStringLiteral("…");
    int x = line.x();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // QRect::right() is the last pixel inside, hence the 1. Widths 40, 20 and 60 in a `rect`
        // 100 wide leave the third run 40, so it is elided.
        const int room = line.right() + 1 - x;
        if (elide && widths[i] > room) {
            // The last run that fits in part: text cut to end in "…", an emoji given up for it.
            const QString cut = runs[i].emoji ? ellipsis
                                              : metrics.elidedText(runs[i].text, Qt::ElideRight, room);
            // Where not even the ellipsis fits, the end stays blank.
            if (metrics.horizontalAdvance(cut) <= room)
                painter->drawText(QRect(x, line.y(), room, line.height()), run_flags, cut);
            break;
        }
        if (runs[i].emoji)
            painter->drawPixmap(x, line.y(), pixmaps[i]);
        else
            painter->drawText(QRect(x, line.y(), widths[i], line.height()), run_flags, runs[i].text);
        x += widths[i];
    }
}

} // namespace orbelin::ui
