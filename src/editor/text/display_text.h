// Stored texts as widgets show them: at most kShownChars code points (shown_text.h), with "…"
// after a text that was cut. A lone surrogate shows as U+FFFD.
#pragma once

#include <QString>

#include <string_view>

namespace orbelin::ui {

QString display_text(std::string_view utf8);

} // namespace orbelin::ui
