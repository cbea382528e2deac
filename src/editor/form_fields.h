// Helpers shared by the editor's forms: widths in average characters, and typed text trimmed.
#pragma once

#include <QString>

#include <string>

class QLineEdit;

namespace orbelin::ui {

class PickerComboBox;

// Wide enough that the text area holds `chars` average characters of the widget's font.
void set_width_in_chars(QLineEdit* entry, int chars);
void set_width_in_chars(PickerComboBox* picker, int chars);

// Typed text as the data functions take it: UTF-8, white space cut from both ends.
std::string trimmed(const QString& text);

} // namespace orbelin::ui
