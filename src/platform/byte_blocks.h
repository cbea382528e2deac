// Sixteen bytes of text at a time: masks of the bytes that the JSON reader and writer must look
// at, with bit i for byte i. SSE2 where the processor has it; plain loops, which give the same
// masks, in a portable build.
#pragma once

#include "fast_paths.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if ORBELIN_SSE2
#include <emmintrin.h>
#endif

namespace orbelin::platform {

#if ORBELIN_SSE2
namespace sse2 {
inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline unsigned mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
inline __m128i equal(__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); }
// A quotation mark, a backslash or a control character.
inline __m128i string_stop(__m128i bytes)
{
    const __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(bytes, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    return _mm_or_si128(_mm_or_si128(equal(bytes, '"'), equal(bytes, '\\')), control);
}
inline unsigned escape_stops(__m128i bytes)
{
    return mask(_mm_or_si128(string_stop(bytes), equal(bytes, static_cast<char>(0xED))));
}
} // namespace sse2

// The bytes that end the plain part of a string: a quotation mark, a backslash, a control character.
inline unsigned string_stops16(const char* p) { return sse2::mask(sse2::string_stop(sse2::load(p))); }
// Those and 0xED, the lead byte of a kept lone surrogate: what the writer must escape.
inline unsigned escape_stops16(const char* p) { return sse2::escape_stops(sse2::load(p)); }
inline unsigned spaces16(const char* p) { return sse2::mask(sse2::equal(sse2::load(p), ' ')); }
inline unsigned non_ascii16(const char* p) { return sse2::mask(sse2::load(p)); }

// Copies the 16 bytes at `p` to `to` and returns their escape_stops16.
inline unsigned copy_escape_stops16(char* to, const char* p)
{
    const __m128i bytes = sse2::load(p);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    return sse2::escape_stops(bytes);
}

// The same for the last `left` (< 16) bytes of a text: `to` takes 16 bytes, the stops are only
// those of the `left`. Reading the whole block at once is far faster than assembling it, and
// cannot fault while it stays within the page of the text's own bytes; only near a page's end is
// it assembled.
__attribute__((no_sanitize_address)) inline unsigned copy_escape_stops_tail(char* to, const char* p,
                                                                             std::size_t left)
{
    constexpr std::uintptr_t kPage = 4096;
    __m128i bytes;
    if ((reinterpret_cast<std::uintptr_t>(p) & (kPage - 1)) <= kPage - 16) {
        bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); // not sse2::load: that one is checked
    } else {
        alignas(16) char tail[16] = {};
        std::memcpy(tail, p, left);
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(tail));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), bytes);
    return sse2::escape_stops(bytes) & ((1u << left) - 1);
}
#else
namespace scalar {
template <class Test> unsigned mask(const char* p, std::size_t n, Test test)
{
    unsigned bits = 0;
    for (std::size_t i = 0; i < n; ++i)
        bits |= test(static_cast<unsigned char>(p[i])) ? 1u << i : 0u;
    return bits;
}
inline bool string_stop(unsigned char c) { return c == '"' || c == '\\' || c < 0x20; }
inline bool escape_stop(unsigned char c) { return string_stop(c) || c == 0xED; }
} // namespace scalar

inline unsigned string_stops16(const char* p) { return scalar::mask(p, 16, scalar::string_stop); }
inline unsigned escape_stops16(const char* p) { return scalar::mask(p, 16, scalar::escape_stop); }
inline unsigned spaces16(const char* p)
{
    return scalar::mask(p, 16, [](unsigned char c) { return c == ' '; });
}
inline unsigned non_ascii16(const char* p)
{
    return scalar::mask(p, 16, [](unsigned char c) { return c >= 0x80; });
}
inline unsigned copy_escape_stops16(char* to, const char* p)
{
    std::memcpy(to, p, 16);
    return escape_stops16(p);
}
inline unsigned copy_escape_stops_tail(char* to, const char* p, std::size_t left)
{
    std::memcpy(to, p, left);
    return scalar::mask(p, left, scalar::escape_stop);
}
#endif

} // namespace orbelin::platform
