// Writes a Value as indented JSON in the file form of data.js: 4 spaces a level, "[]" and "{}"
// for empty containers, members in their own order, strings as UTF-8 with only the short
// escapes and \u00XX for other control characters. Iterative, whatever the nesting depth.
#pragma once

#include "json_value.h"

#include <string>

namespace orbelin::json {

// Appends the JSON text of `value` to `out`; `indent` is the nesting level of the line on
// which the value begins.
void write(const Value& value, std::string& out, int indent = 0);

} // namespace orbelin::json
