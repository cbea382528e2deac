#include "emoji_glyphs.h"

#include "fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace orbelin::ui {

namespace {

constexpr char16_t kEmojiPresentation = 0xFE0F;
// Noto Color Emoji holds its glyphs as bitmaps of this many pixels per em; drawn at that size
// they are copied, not scaled.
constexpr int kBitmapPixelSize = 109;

// The symbols at their bitmap size, decoded once per symbol; drawn on any thread.
std::mutex masters_lock;
QHash<QString, QImage> masters;

QImage drawn_master_image(const QString& symbol)
{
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
    return art.isEmpty() ? image : image.copy(art);
}

QImage master_image(const QString& symbol)
{
    const std::lock_guard<std::mutex> held(masters_lock);
    auto found = masters.constFind(symbol);
    if (found != masters.constEnd())
        return *found;
    return *masters.insert(symbol, drawn_master_image(symbol));
}

constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;

char32_t code_at(const QString& text, qsizetype at, qsizetype* width)
{
    const bool pair = text[at].isHighSurrogate() && at + 1 < text.size()
        && text[at + 1].isLowSurrogate();
    *width = pair ? 2 : 1;
    return pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
}

bool has(char32_t code, UProperty property)
{
    return u_hasBinaryProperty(static_cast<UChar32>(code), property);
}

// The length of the one symbol at `at` with what belongs to it: U+FE0F, a skin tone, a keycap.
// `shown` tells whether it is drawn as an emoji (by itself or by what follows it).
qsizetype symbol_length(const QString& text, qsizetype at, bool* shown)
{
    qsizetype width = 0;
    const char32_t code = code_at(text, at, &width);
    qsizetype end = at + width;
    *shown = has(code, UCHAR_EMOJI_PRESENTATION);
    if (*shown && has(code, UCHAR_REGIONAL_INDICATOR) && end < text.size()) {
        // Two regional indicators make one flag.
        qsizetype next_width = 0;
        if (has(code_at(text, end, &next_width), UCHAR_REGIONAL_INDICATOR))
            end += next_width;
        return end - at;
    }
    if (end < text.size() && text[end] == QChar(kEmojiPresentation)) {
        *shown = *shown || has(code, UCHAR_EMOJI);
        ++end;
    }
    if (end < text.size() && has(code, UCHAR_EMOJI_MODIFIER_BASE)) {
        qsizetype next_width = 0;
        if (has(code_at(text, end, &next_width), UCHAR_EMOJI_MODIFIER)) {
            *shown = true;
            end += next_width;
        }
    }
    if (end < text.size() && text[end] == QChar(kKeycap) && end > at + width) {
        *shown = true; // "1️⃣": a digit, U+FE0F and the keycap
        ++end;
    }
    return end - at;
}

} // namespace

qsizetype emoji_length(const QString& text, qsizetype at)
{
    if (at >= text.size())
        return 0;
    bool shown = false;
    qsizetype end = at + symbol_length(text, at, &shown);
    if (!shown)
        return 0;
    // Symbols joined by U+200D make one picture ("👨‍👩‍👧").
    while (end + 1 < text.size() && text[end] == QChar(kJoiner)) {
        qsizetype width = 0;
        if (!has(code_at(text, end + 1, &width), UCHAR_EMOJI))
            break;
        bool joined_shown = false;
        end += 1 + symbol_length(text, end + 1, &joined_shown);
    }
    return end - at;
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

platform::SideThread draw_emoji_on_thread(QStringList symbols)
{
    return platform::SideThread([symbols = std::move(symbols)] {
        for (const QString& symbol : symbols)
            master_image(symbol);
    });
}

namespace {

// The height of the rows that the face's picture covers, drawn at `pixels`.
int picture_height(int pixels)
{
    QFont font(emoji_family());
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    const QString face = QStringLiteral("😀");
    // Room around the glyph's cell: the picture may reach beyond it.
    const int margin = metrics.height();
    QImage image(metrics.horizontalAdvance(face) + 2 * margin, metrics.height() + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(margin, margin + metrics.ascent(), face);
    painter.end();
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) > 0; })) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace

int emoji_pixel_size(int height)
{
    static QHash<int, int> sizes;
    if (const auto found = sizes.constFind(height); found != sizes.constEnd())
        return *found;
    // The picture stands a little lower than the size: the sizes from `height` up to a quarter
    // more hold the nearest.
    int best = std::max(1, height);
    int best_miss = std::numeric_limits<int>::max();
    for (int pixels = best; pixels <= height + height / 4 + 1; ++pixels) {
        const int miss = std::abs(picture_height(pixels) - height);
        if (miss <= best_miss) {
            best = pixels;
            best_miss = miss;
        }
    }
    return *sizes.insert(height, best);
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
