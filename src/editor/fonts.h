// Fonts of the editor's own widgets. Every explicit font is "Helvetica"; colour emoji come
// from a second family listed after the text family (listed first, it would take digits and
// spaces too).
#pragma once

#include <QFont>

namespace orbelin::ui {

// "Noto Color Emoji".
QString emoji_family();
QFont with_emoji(QFont font);
QFont helvetica(int points, bool bold);

} // namespace orbelin::ui
