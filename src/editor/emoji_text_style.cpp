#include "emoji_text_style.h"

#include "fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleFactory>

#include <vector>

namespace orbelin::ui {

namespace {

constexpr char16_t kEmojiPresentation = 0xFE0F;

struct Run {
    QString text;
    bool emoji;
};

// The text as shown: "&&" becomes "&", and a single "&" (a mnemonic marker) goes.
QString without_mnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Splits off every symbol that is followed by U+FE0F, the selector included.
std::vector<Run> split_runs(const QString& text)
{
    std::vector<Run> runs;
    qsizetype plain_start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (i + width < text.size() && text[i + width] == QChar(kEmojiPresentation)) {
            if (i > plain_start)
                runs.push_back({text.mid(plain_start, i - plain_start), false});
            runs.push_back({text.mid(i, width + 1), true});
            i += width + 1;
            plain_start = i;
        } else {
            i += width;
        }
    }
    if (plain_start < text.size())
        runs.push_back({text.mid(plain_start), false});
    return runs;
}

} // namespace

EmojiTextStyle::EmojiTextStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void EmojiTextStyle::drawItemText(QPainter* painter, const QRect& rect, int flags,
                                  const QPalette& palette, bool enabled, const QString& text,
                                  QPalette::ColorRole text_role) const
{
    if (!text.contains(QChar(kEmojiPresentation)) || text.contains(QLatin1Char('\n'))) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, text_role);
        return;
    }

    const int mnemonic_flags = Qt::TextShowMnemonic | Qt::TextHideMnemonic;
    const QString shown = flags & mnemonic_flags ? without_mnemonics(text) : text;
    const std::vector<Run> runs = split_runs(shown);

    const QFont text_font = painter->font();
    QFont emoji_font = text_font;
    emoji_font.setFamilies({emoji_family()});

    std::vector<int> widths;
    int total = 0;
    for (const Run& run : runs) {
        widths.push_back(QFontMetrics(run.emoji ? emoji_font : text_font)
                             .horizontalAdvance(run.text));
        total += widths.back();
    }

    const QRect line = QStyle::alignedRect(painter->layoutDirection(),
                                           Qt::Alignment(flags & Qt::AlignHorizontal_Mask),
                                           QSize(total, rect.height()), rect);
    const int run_flags = (flags & ~(Qt::AlignHorizontal_Mask | mnemonic_flags)) | Qt::AlignLeft;

    const QPen saved_pen = painter->pen();
    if (text_role != QPalette::NoRole)
        painter->setPen(QPen(palette.brush(text_role), saved_pen.widthF()));
    int x = line.x();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        painter->setFont(runs[i].emoji ? emoji_font : text_font);
        painter->drawText(QRect(x, rect.y(), widths[i], rect.height()), run_flags, runs[i].text);
        x += widths[i];
    }
    painter->setFont(text_font);
    painter->setPen(saved_pen);
    (void)enabled; // the palette given is already that of the widget's state
}

} // namespace orbelin::ui
