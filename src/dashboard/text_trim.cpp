#include "text_trim.h"

#include <cstddef>
#include <cstdint>

namespace orbelin {

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {

constexpr char32_t kNotDecoded = 0xFFFFFFFF;

// The code point of the sequence that starts at `pos` and its length in bytes. A sequence that
// is not valid UTF-8 decodes as kNotDecoded: it is never white space, so trimming stops there.
char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length)
{
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t lead = byte(pos);
    length = 1;
    if (lead < 0x80)
        return lead;
    std::size_t need;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) { need = 1; c = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { need = 2; c = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { need = 3; c = lead & 0x07; }
    else return kNotDecoded;
    if (pos + need >= text.size())
        return kNotDecoded;
    for (std::size_t i = 1; i <= need; ++i) {
        std::uint8_t b = byte(pos + i);
        if ((b & 0xC0) != 0x80)
            return kNotDecoded;
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms are not the character they spell.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[need] || c > 0x10FFFF)
        return kNotDecoded;
    length = need + 1;
    return c;
}

} // namespace

std::string_view trim_text(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t length;
        if (!is_white_space(decode_at(text, begin, length)))
            break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // The last sequence starts at most three continuation bytes before the end.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4
               && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80)
            --start;
        std::size_t length;
        char32_t c = decode_at(text, start, length);
        if (start + length != end || !is_white_space(c))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

} // namespace orbelin
