// Colour emoji in a line edit, as in the tree and the pickers' lists.
//
// Qt takes each character from the first family of the font that has it, and the text
// families have black-and-white glyphs of many emoji (😀, ✈️). A line edit takes a font for
// part of its text only as the formats an input method gives; Qt keeps those on the laid-out
// text. So each emoji gets the colour emoji family that way, again after every change of the
// text, but never while an input method is composing, whose own formats it would replace.
#pragma once

class QLineEdit;

namespace orbelin::ui {

void show_emoji_in_colour(QLineEdit* entry);

} // namespace orbelin::ui
