/*
 * Appends a JSON value to a string as indented text, four spaces a level. An explicit stack of
 * open containers replaces recursion, so deep nesting costs heap memory rather than call stack.
 * Scalars and empty containers are written at once, while each turn of the main loop writes one
 * member of the innermost open container or closes it. Strings and keys are copied in runs between
 * the bytes that need escaping, which SSE2 finds sixteen at a time.
 */
#include "json_writer.h"

#include <emmintrin.h>

#include <vector>

namespace orbelin::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_indent(std::string& out, int level)
{
    static const std::string spaces(256, ' ');
    // `level` must not be negative: the cast would turn it into a huge count.
    std::size_t wanted = static_cast<std::size_t>(level) * 4;
    // Level 70 wants 280 spaces: one full block of 256, then 24.
    while (wanted > spaces.size()) {
        out.append(spaces);
        wanted -= spaces.size();
    }
    out.append(spaces, 0, wanted);
}

// Mask of the bytes in the 16 at `p` that need attention: a quotation mark, a backslash, a
// control character, or 0xED, the lead byte of a kept lone surrogate.
unsigned escape_stops(const char* p)
{
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i quote = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"'));
    __m128i backslash = _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\'));
    // The unsigned maximum with 0x1F stays 0x1F only for bytes 0 to 0x1F. SSE2's greater-than
    // compare of bytes is signed and would take bytes from 0x80 on for small ones.
    __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(chunk, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
    __m128i surrogate = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(static_cast<char>(0xED)));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(quote, backslash), _mm_or_si128(control, surrogate))));
}

void append_escape(std::string& out, unsigned code)
{
    char escape[6] = {'\\', 'u', kHex[(code >> 12) & 0xF], kHex[(code >> 8) & 0xF],
                      kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
    out.append(escape, 6);
}

void append_string(std::string& out, std::string_view text)
{
    out += '"';
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        // A block is loaded only while sixteen bytes remain, so nothing past the end is read. The
        // loop after it handles the tail and must stop at the same bytes as escape_stops.
        while (end - p >= 16) {
            unsigned stops = escape_stops(p);
            if (stops) {
                // Bit i of the mask stands for p[i], so the lowest set bit is the first stop.
                p += __builtin_ctz(stops);
                goto found;
            }
            p += 16;
        }
        while (p < end) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c == '"' || c == '\\' || c == 0xED)
                break;
            ++p;
        }
    found:
        out.append(run, p);
        // The run may have reached the end, where there is no byte left to read.
        if (p == end)
            break;
        unsigned char c = static_cast<unsigned char>(*p);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0xED: {
            // ED A0..BF xx is a lone surrogate kept from a \u escape; ED 80..9F xx is an
            // ordinary character (U+D000..U+D7FF).
            unsigned char second = end - p >= 2 ? static_cast<unsigned char>(p[1]) : 0;
            if (second >= 0xA0 && end - p >= 3) {
                unsigned code = 0xD000 | ((second & 0x3Fu) << 6)
                    | (static_cast<unsigned char>(p[2]) & 0x3Fu);
                append_escape(out, code);
                p += 3;
            } else {
                // Copying the lead byte is enough: the continuation bytes are no stops and go out
                // with the next run.
                out += static_cast<char>(c);
                ++p;
            }
            // Both branches have already moved p, so the shared step below must be skipped.
            continue;
        }
        default: append_escape(out, c); break;
        }
        ++p;
    }
    out += '"';
}

void append_number(std::string& out, std::string_view token)
{
    // Integers keep their digits whatever their size; minus zero is the integer zero.
    if (token == "-0")
        out += '0';
    else
        out.append(token);
}

// A container whose closing bracket is still to come: `next` is the index of the member to write
// next, `level` the indentation of the closing bracket.
struct Open {
    const Value* container;
    std::uint32_t next;
    int level;
};

} // namespace

void write(const Value& root, std::string& out, int indent)
{
    std::vector<Open> open;

    // Writes a scalar or an empty container whole; opens any other container.
    auto begin_value = [&](const Value& value, int level) {
        switch (value.kind()) {
        case Kind::Null: out += "null"; break;
        case Kind::False: out += "false"; break;
        case Kind::True: out += "true"; break;
        case Kind::Number: append_number(out, value.text()); break;
        case Kind::String: append_string(out, value.text()); break;
        case Kind::Array:
            if (value.array()->size == 0) {
                out += "[]";
            } else {
                out += '[';
                open.push_back(Open{&value, 0, level});
            }
            break;
        case Kind::Object:
            if (value.object()->size == 0) {
                out += "{}";
            } else {
                out += '{';
                open.push_back(Open{&value, 0, level});
            }
            break;
        }
    };

    begin_value(root, indent);
    while (!open.empty()) {
        Open& top = open.back();
        const Value& container = *top.container;
        bool is_object = container.is_object();
        std::uint32_t size = is_object ? container.object()->size : container.array()->size;
        if (top.next == size) {
            out += '\n';
            append_indent(out, top.level);
            out += is_object ? '}' : ']';
            open.pop_back();
            continue;
        }
        out += top.next == 0 ? "\n" : ",\n";
        int level = top.level + 1;
        append_indent(out, level);
        // The index and the level are taken before begin_value, whose push_back may move the stack
        // and leave `top` dangling. `container` refers to the value itself and stays valid.
        std::uint32_t index = top.next++;
        if (is_object) {
            const Member& member = (*container.object()).members[index];
            append_string(out, member.key);
            out += ": ";
            begin_value(member.value, level);
        } else {
            begin_value((*container.array())[index], level);
        }
    }
}

} // namespace orbelin::json
