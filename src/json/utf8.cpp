#include "utf8.h"

#include "byte_blocks.h"

#include <simdjson.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace orbelin::utf8 {

namespace {

// Length of the valid sequence that starts at `p` (its lead byte is >= 0x80), or 0.
std::size_t sequence_length(const unsigned char* p, const unsigned char* end)
{
    unsigned char c = p[0];
    std::size_t left = static_cast<std::size_t>(end - p);
    auto cont = [&](std::size_t i) { return i < left && (p[i] & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (c == 0xF4 && p[1] >= 0x90)
            return 0; // beyond U+10FFFF
        return 4;
    }
    return 0;
}

// The check a byte at a time (ASCII in runs): slow past non-ASCII, but it says where the first
// invalid byte is and defers a character cut off by the end.
Checked walk_from(std::string_view bytes, std::size_t from, bool more_follows)
{
    auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    auto* end = begin + bytes.size();
    auto* p = begin + from;
    while (p < end) {
        // Skip ASCII sixteen bytes at a time, then straight to the first byte that is not.
        if (end - p >= 16) {
            const unsigned mask = platform::non_ascii16(reinterpret_cast<const char*>(p));
            if (mask == 0) {
                p += 16;
                continue;
            }
            p += std::countr_zero(mask);
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = sequence_length(p, end);
        if (length == 0) {
            if (more_follows && end - p < 4)
                break; // perhaps cut off: judged when the rest has arrived
            return Checked{static_cast<std::size_t>(p - begin), static_cast<std::size_t>(p - begin)};
        }
        p += length;
    }
    return Checked{std::nullopt, static_cast<std::size_t>(p - begin)};
}

// simdjson picks its implementation at its first use and allocates for it there, inside
// noexcept functions, where a failed allocation ends the program. So it is used once when the
// program starts, before any file is opened, and never first in the middle of reading one.
const bool kValidatorReady = simdjson::validate_utf8("", 0);

} // namespace

// simdjson validates the bulk at several gigabytes a second, by the same rules as the walk above
// (no overlong forms, no surrogates, nothing above U+10FFFF), but only says yes or no for a range
// as a whole. A valid range is a row of whole characters, which the walk would pass without a
// fault and leave exactly at its end; so when simdjson accepts [from, limit) the walk need only
// go on from `limit`, and it gives what it would have given from `from`, whatever `limit` is.
// When simdjson refuses, the walk goes over the range again to place the first invalid byte.
//
// `limit` keeps a character that the end of `bytes` cuts off (while more follows) out of the
// range, lest every piece ending in the middle of one is walked again: it is the start of a
// non-ASCII character among the last three bytes, left to the walk.
Checked check_from(std::string_view bytes, std::size_t from, bool more_follows)
{
    std::size_t limit = bytes.size();
    for (std::size_t at = bytes.size(); at > from && bytes.size() - at < 3;) {
        auto c = static_cast<unsigned char>(bytes[--at]);
        if ((c & 0xC0) != 0x80) { // not a continuation byte
            if (c >= 0x80)
                limit = at;
            break;
        }
    }
    if (limit > from && simdjson::validate_utf8(bytes.data() + from, limit - from))
        from = limit;
    return walk_from(bytes, from, more_follows);
}

std::optional<std::size_t> first_invalid_byte(std::string_view bytes)
{
    return check_from(bytes, 0, false).invalid;
}

std::size_t count_chars(std::string_view bytes)
{
    std::size_t count = 0;
    for (unsigned char c : bytes)
        count += (c & 0xC0) != 0x80;
    return count;
}

} // namespace orbelin::utf8
