#include "plain_button.h"

#include "form_fields.h"
#include "spoken_name.h"

#include <QPushButton>

namespace orbelin::ui {

namespace {

// "&" marks a mnemonic in a button's text; doubled, it shows as written.
QString shown_as_written(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Room between the border and the text at the sides, as Fusion's own buttons have.
constexpr int kSidePadding = 6;
constexpr int kBorder = 2;

} // namespace

QPushButton* make_plain_button(QWidget* parent, const QString& text, const QFont& font,
                               const PlainButtonLook& look)
{
    auto* button = new QPushButton(shown_as_written(text), parent);
    button->setAccessibleName(spoken_name(text));
    button->setFont(font);
    // Exact colours need a style sheet, which drops the style's bevel; an outset border in
    // shades of the background keeps the button raised, and inset while pressed. With the
    // keyboard focus the border turns solid in the text colour, which is chosen to stand out
    // against the background: the style's own focus mark, a faint one-pixel line, is hard to see.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: %3px outset %1;"
                       " padding: %4px %5px; }"
                       " QPushButton:focus { border: %3px solid %2; }"
                       " QPushButton:pressed { border-style: inset; }")
            .arg(look.background, look.foreground)
            .arg(kBorder)
            .arg(look.vertical_padding)
            .arg(kSidePadding));
    if (look.pointing_hand)
        button->setCursor(Qt::PointingHandCursor);
    if (look.width_chars > 0) {
        button->setFixedWidth(width_in_chars(font, look.width_chars)
                              + 2 * (kSidePadding + kBorder));
    }
    return button;
}

} // namespace orbelin::ui
