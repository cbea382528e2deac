// UTF-8 checks for text read from disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orbelin::utf8 {

// The byte offset of the first byte that does not begin a valid UTF-8 sequence (overlong forms
// and surrogates are invalid), or nullopt when all of `bytes` is valid.
std::optional<std::size_t> first_invalid_byte(std::string_view bytes);

// The number of code points in valid UTF-8 `bytes`.
std::size_t count_chars(std::string_view bytes);

} // namespace orbelin::utf8
