// The size of the text that json::write would produce, found without building it, so that a
// write that would not fit can be refused before any memory is taken for it.
#pragma once

#include "json_value.h"

#include <cstdint>
#include <string_view>

namespace orbelin::json {

// The number of bytes write(value, out, indent) appends. Strings that lie inside `plain`
// (the bytes a parse read them from, where a string without escapes is a view) are known to
// need no escape and are not scanned; every other string is. Exact for text read from valid
// UTF-8; the sum saturates instead of wrapping.
std::uint64_t written_size(const Value& value, int indent = 0, std::string_view plain = {});
// The number of bytes write_elements(array, first, last, out, indent) appends.
std::uint64_t written_size_of_elements(const Value& array, std::uint32_t first, std::uint32_t last,
                                       int indent = 0, std::string_view plain = {});

} // namespace orbelin::json
