// Plain buttons: colours, font and inner padding of their own instead of the style's.
#pragma once

#include <QString>

class QFont;
class QPushButton;
class QWidget;

namespace orbelin::ui {

struct PlainButtonLook {
    QString background;      // "#rrggbb"
    QString foreground;      // "#rrggbb"
    int width_chars = 0;     // width in characters (width_in_chars) of the button's font; 0: natural
    int vertical_padding = 0; // inner padding above and below the text, in pixels
    bool pointing_hand = false;
};

// `text` is shown as written: a "&" in it is not taken as a mnemonic marker.
QPushButton* make_plain_button(QWidget* parent, const QString& text, const QFont& font,
                               const PlainButtonLook& look);

} // namespace orbelin::ui
