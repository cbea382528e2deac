// UTF-8 checks for text read from disk.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orbelin::utf8 {

// The byte offset of the first byte that does not begin a valid UTF-8 sequence (overlong forms
// and surrogates are invalid), or nullopt when all of `bytes` is valid.
std::optional<std::size_t> first_invalid_byte(std::string_view bytes);

// The same check, a piece at a time, for text that is still arriving: checks bytes from
// `from` on and returns where the next call should go on. While `more_follows`, a sequence cut
// off by the end of `bytes` waits for the next call instead of counting as invalid.
struct Checked {
    std::optional<std::size_t> invalid; // offset of the first invalid byte
    std::size_t next = 0;
};
Checked check_from(std::string_view bytes, std::size_t from, bool more_follows);

// The number of code points in valid UTF-8 `bytes`.
std::size_t count_chars(std::string_view bytes);

} // namespace orbelin::utf8
