// Fonts of the editor's own widgets. Every explicit font is "Helvetica" (on Windows Arial, of
// the same widths); colour emoji come from a second family listed after the text family
// (listed first, it would take digits and spaces too).
#pragma once

#include <QFont>

namespace orbelin::ui {

// Linux: Fontconfig reads its configuration and font caches at its first use, which takes about as
// long as the rest of the start-up. Called on a thread of its own at once, it does so while
// Qt loads its plugins and connects to the display; it must be over before the first font is
// looked up.
void load_font_configuration();

// "Noto Color Emoji"; on Windows "Segoe UI Emoji".
QString emoji_family();
QFont with_emoji(QFont font);
QFont helvetica(int points, bool bold);
// Helvetica at `points` grown in the proportion by which the desktop's font (the application's
// default font) is larger than Qt's own default of 9 points, for text that should keep its
// place among the themed widgets' text: at the default font exactly `points`, never smaller.
QFont helvetica_with_desktop(int points, bool bold);

// How much of the room that Qt gives a line of `font` (QFontMetrics' ascent and descent) lies
// beyond the font's own line, above and below. Qt takes a line's height from the font's
// Windows metrics, which leave room for accents above capitals: 30 pixels for Helvetica 16
// point bold, where the font's own line (its "hhea" ascender and descender, which FreeType
// and other toolkits take) is 22. Zero where the font's file cannot be read.
struct ExtraLineRoom {
    int above = 0;
    int below = 0;
};
ExtraLineRoom extra_line_room(const QFont& font);

} // namespace orbelin::ui
