/*
 * Checks is_white_space and trim_text against a table of code points written out here, separate
 * from the code under test. The predicate is compared with that table over the whole Unicode
 * range. The table's members are then encoded as UTF-8 and put around and inside a text to see
 * what trimming removes. Hand-written byte strings cover malformed input, which the encoder cannot
 * produce.
 */
#include "text_trim.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orbelin {
namespace {

// Encodes by value range alone, without rejecting surrogates or values above 0x10FFFF. For
// example, 0x85 takes the two-byte branch and gives C2 85.
std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::set<char32_t> white_space_set()
{
    std::set<char32_t> set;
    // Both bounds are included, so a single code point is given as a range with equal ends.
    auto add = [&](char32_t from, char32_t to) {
        for (char32_t c = from; c <= to; ++c)
            set.insert(c);
    };
    add(0x09, 0x0D);
    add(0x1C, 0x1F);
    add(0x20, 0x20);
    add(0x85, 0x85);
    add(0xA0, 0xA0);
    add(0x1680, 0x1680);
    add(0x2000, 0x200A);
    add(0x2028, 0x2029);
    add(0x202F, 0x202F);
    add(0x205F, 0x205F);
    add(0x3000, 0x3000);
    return set;
}

TEST(TextTrim, WhiteSpaceIsExactlyTheListedCodePoints)
{
    const std::set<char32_t> expected = white_space_set();
    // ASSERT ends the test at the first mismatch; EXPECT could report over a million.
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        ASSERT_EQ(is_white_space(c), expected.count(c) == 1) << std::hex << "U+" << unsigned(c);
}

TEST(TextTrim, EveryWhiteSpaceIsCutAtBothEndsAndKeptInside)
{
    for (char32_t c : white_space_set()) {
        std::string w = utf8(c);
        // The doubled character in front shows that trimming goes on past the first match.
        EXPECT_EQ(trim_text(w + w + "a" + w + "b" + w), "a" + w + "b") << std::hex << unsigned(c);
    }
}

TEST(TextTrim, OtherCharactersStay)
{
    // Neighbours of the white-space ranges, and characters often taken for white space.
    for (char32_t c : {0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0xA1, 0x167F, 0x180E, 0x1FFF, 0x200B,
                       0x200C, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001,
                       0xFEFF, 0x1F600}) {
        // With the character at both ends, a wrong cut on either side changes the text.
        std::string text = utf8(c) + "a" + utf8(c);
        EXPECT_EQ(trim_text(text), text) << std::hex << unsigned(c);
    }
}

TEST(TextTrim, EdgeCases)
{
    // Malformed bytes must come through unchanged: a lenient decoder would read C0 A0 as 0x20 and
    // cut it.
    struct Case {
        std::string text, trimmed;
    } cases[] = {
        {"", ""},
        {" \t\n\r\v\f", ""},
        {"\xE3\x80\x80\xC2\xA0 \xE2\x80\xA8", ""},
        {"  Muziek en  dans ", "Muziek en  dans"},
        {"x", "x"},
        {"\xC3\xA9", "\xC3\xA9"},                     // é stays whole
        {"a\xC2\x85", "a"},                           // U+0085 is two bytes at the end
        {"a\x85", "a\x85"},                           // a lone continuation byte is not U+0085
        {"\xC0\xA0x\xC0\xA0", "\xC0\xA0x\xC0\xA0"},   // overlong forms of a space
        {"\xE0\x80\xA0x", "\xE0\x80\xA0x"},
        {" \xE2\x80", "\xE2\x80"},                    // cut-off sequence at the end
        {"\xE2\x80 x", "\xE2\x80 x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trim_text(c.text), c.trimmed) << testing::PrintToString(c.text);
}

} // namespace
} // namespace orbelin
