// Helpers shared by the editor's forms: widths in characters, and typed text trimmed.
#pragma once

#include <QString>

#include <string>

class QFont;
class QLineEdit;

namespace orbelin::ui {

class PickerComboBox;

// The width of `chars` characters of `font`, the one measure of every width given in
// characters: a character counts as wide as the digit "0". Unlike the average character width,
// which differs between a regular and a bold face and lies well below that of most text, the
// digits of Helvetica (and of its metric clones) are equally wide in both faces.
int width_in_chars(const QFont& font, int chars);

// Wide enough that the text area holds `chars` characters (width_in_chars) of the widget's font.
void set_width_in_chars(QLineEdit* entry, int chars);
void set_width_in_chars(PickerComboBox* picker, int chars);

// Takes away QLineEdit's default limit of 32,767 characters: no entry cuts a text.
void lift_length_limit(QLineEdit* entry);

// Typed text as the data functions take it: UTF-8, white space cut from both ends.
std::string trimmed(const QString& text);

} // namespace orbelin::ui
