#include "emoji_glyphs.h"

#include "fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <unicode/uchar.h>

#include <cmath>

namespace orbelin::ui {

namespace {

constexpr char16_t kEmojiPresentation = 0xFE0F;
// Noto Color Emoji holds its glyphs as bitmaps of this many pixels per em; drawn at that size
// they are copied, not scaled.
constexpr int kBitmapPixelSize = 109;

// The symbol at its bitmap size: decoded once per symbol.
const QImage& master_image(const QString& symbol)
{
    static QHash<QString, QImage> masters;
    auto found = masters.constFind(symbol);
    if (found != masters.constEnd())
        return *found;
    QFont font(emoji_family());
    font.setPixelSize(kBitmapPixelSize);
    const QFontMetrics metrics(font);
    QImage image(std::max(1, metrics.horizontalAdvance(symbol)), metrics.height(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(0, metrics.ascent(), symbol);
    painter.end();
    // The picture without the empty margin of its glyph cell, which differs from symbol to
    // symbol: sized by its cell, a flat folder would come out at two thirds of the height.
    QRect art;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 0)
                art |= QRect(x, y, 1, 1);
    }
    return *masters.insert(symbol, art.isEmpty() ? image : image.copy(art));
}

} // namespace

qsizetype emoji_length(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size()
        && text[at + 1].isLowSurrogate();
    const qsizetype width = pair ? 2 : 1;
    if (at + width < text.size() && text[at + width] == QChar(kEmojiPresentation))
        return width + 1;
    const char32_t code = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    return u_hasBinaryProperty(static_cast<UChar32>(code), UCHAR_EMOJI_PRESENTATION) ? width : 0;
}

std::vector<TextRun> split_emoji(const QString& text)
{
    std::vector<TextRun> runs;
    qsizetype plain_start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (const qsizetype length = emoji_length(text, i)) {
            if (i > plain_start)
                runs.push_back({text.mid(plain_start, i - plain_start), false});
            runs.push_back({text.mid(i, length), true});
            i += length;
            plain_start = i;
        } else {
            i += text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        }
    }
    if (plain_start < text.size())
        runs.push_back({text.mid(plain_start), false});
    return runs;
}

QPixmap emoji_pixmap(const QString& symbol, const QFont& font, qreal pixel_ratio)
{
    const int height = QFontMetrics(font).height();
    static QHash<QString, QPixmap> scaled;
    const QString key = symbol + QLatin1Char(' ') + QString::number(height) + QLatin1Char(' ')
        + QString::number(pixel_ratio);
    auto found = scaled.constFind(key);
    if (found != scaled.constEnd())
        return *found;
    // A square as high as the line, the picture fitted into it and centred, so that every
    // symbol takes the same room as a glyph of the text font would.
    const int side = std::max(1, static_cast<int>(std::lround(height * pixel_ratio)));
    const QImage art =
        master_image(symbol).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - art.width()) / 2, (side - art.height()) / 2, art);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(square);
    pixmap.setDevicePixelRatio(pixel_ratio);
    return *scaled.insert(key, pixmap);
}

} // namespace orbelin::ui
