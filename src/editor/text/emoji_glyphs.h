// Colour emoji drawn as images at the height of the text beside them.
//
// Drawn through the font, a colour emoji comes out smaller than the text around it, and every
// repaint decodes its bitmap again. Here each symbol is drawn once from the colour emoji family
// at that family's own bitmap size, and kept; each height it is shown at is scaled from that
// once, and kept as well.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include "side_thread.h"

#include <vector>

class QFont;

namespace orbelin::ui {

// The length in UTF-16 units of the emoji that starts at `at` in `text`: a symbol of emoji
// presentation, or an emoji followed by U+FE0F, a skin tone or a keycap (which belong to it),
// with the symbols joined to it by U+200D, or a flag (two regional indicators); 0 when none
// starts there. A symbol that is shown as text unless U+FE0F follows ("✈") is not an emoji.
qsizetype emoji_length(const QString& text, qsizetype at);

// A piece of a text that is either one emoji or plain text.
struct TextRun {
    QString text;
    bool emoji;
};
std::vector<TextRun> split_emoji(const QString& text);

// Draws the symbols on a thread of its own, for the window's first picture to find them drawn:
// the colour emoji font is large, and the first symbol drawn from it takes as long as building
// a page. The application (its fonts) must exist; the thread must end before it does.
platform::SideThread draw_emoji_on_thread(QStringList symbols);

// The pixel size at which the colour emoji family draws the picture of an emoji (a face, 😀)
// `height` pixels high, or as near to it as the family's sizes come (the larger on a tie). The
// family leaves a margin around its pictures, and is drawn at fewer sizes than asked for.
int emoji_pixel_size(int height);

// The emoji `symbol` fitted into a square as high as a line of `font` (ascent plus descent), for
// a device with the given pixel ratio; its device-independent size is what it takes on screen.
QPixmap emoji_pixmap(const QString& symbol, const QFont& font, qreal pixel_ratio);

} // namespace orbelin::ui
