// Trimming of typed text: white space cut from both ends, kept inside.
#pragma once

#include <string_view>

namespace orbelin {

// White space is U+0009..U+000D, U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680,
// U+2000..U+200A, U+2028, U+2029, U+202F, U+205F and U+3000, and nothing else.
bool is_white_space(char32_t c);
// `text` is UTF-8; the result is a view into it.
std::string_view trim_text(std::string_view text);

} // namespace orbelin
