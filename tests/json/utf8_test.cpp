#include "utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace orbelin::utf8 {
namespace {

// The check a byte at a time, as plain as it can be written: what check_from must return for
// every input, however it gets there.
Checked reference_check_from(std::string_view text, std::size_t from, bool more_follows)
{
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t p = from;
    while (p < text.size()) {
        unsigned char c = at(p);
        std::size_t length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        bool valid = length > 0 && p + length <= text.size();
        for (std::size_t i = 1; valid && i < length; ++i)
            valid = (at(p + i) & 0xC0) == 0x80;
        if (valid && length >= 3) {
            unsigned char second = at(p + 1);
            valid = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0) // overlong, surrogate
                && !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90); // overlong, > U+10FFFF
        }
        if (!valid) {
            if (more_follows && text.size() - p < 4)
                break; // perhaps cut off
            return Checked{p, p};
        }
        p += length;
    }
    return Checked{std::nullopt, p};
}

// `text` checked in pieces of `piece` bytes as they arrive, the way a file is read (what has not
// arrived yet is still zero; a check that once looked at the byte past a piece's end skipped
// it): every call must return what the reference returns, and the last what one check of the
// whole finds.
void expect_piecewise_as_reference(const std::string& text, std::size_t piece, const std::string& name)
{
    std::string buffer(text.size(), '\0');
    Checked checked;
    for (std::size_t done = 0; done < text.size() && !checked.invalid;) {
        std::size_t before = done;
        done = std::min(text.size(), done + piece);
        buffer.replace(before, done - before, text, before, done - before);
        std::string_view arrived(buffer.data(), done);
        Checked expected = reference_check_from(arrived, checked.next, true);
        checked = check_from(arrived, checked.next, true);
        ASSERT_EQ(checked.invalid, expected.invalid) << name << ", pieces of " << piece << ", at " << done;
        ASSERT_EQ(checked.next, expected.next) << name << ", pieces of " << piece << ", at " << done;
    }
    if (!checked.invalid)
        checked = check_from(text, checked.next, false);
    EXPECT_EQ(checked.invalid, first_invalid_byte(text)) << name << ", pieces of " << piece;
    EXPECT_EQ(checked.invalid, reference_check_from(text, 0, false).invalid) << name << ", pieces of " << piece;
}

const std::string kAccents = "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 "; // é€😀 and a space

// Each fault placed after long ASCII runs (the fast paths meet it) and among multi-byte
// characters, then checked whole and in pieces of several sizes.
TEST(Utf8, FaultIsPlacedExactlyWhereverItStands)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> invalid; // offset within `bytes`
    };
    const std::vector<Case> cases = {
        {"valid characters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", std::nullopt},
        {"invalid byte", "a\xFF" "b", 1},
        {"overlong two-byte form", "\xC0\xAF", 0},
        {"overlong three-byte form", "\xC3\xA9\xE0\x80\xAF", 2},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", 0},
        {"surrogate", "\xE2\x82\xAC\xED\xA0\x80", 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"lead byte beyond F4", "\xF5\x80\x80\x80", 0},
        {"stray continuation byte", "\xC3\xA9\x80", 2},
        {"character cut short by ASCII", "\xF0\x9F\x98" "a", 0},
        {"character cut short by another", "\xE2\x82\xC3\xA9", 0},
    };
    const std::vector<std::string> befores = {"", std::string(100, 'a'), std::string(64, 'b'),
                                              std::string(63, 'c'), std::string(70, 'd') + kAccents,
                                              [] { std::string s; for (int i = 0; i < 20; ++i) s += kAccents; return s; }()};
    for (const Case& c : cases) {
        for (const std::string& before : befores) {
            for (const std::string& after : {std::string(), std::string(90, 'z'), kAccents + std::string(80, 'y')}) {
                std::string text = before + c.bytes + after;
                std::optional<std::size_t> expected;
                if (c.invalid)
                    expected = before.size() + *c.invalid;
                const std::string name = std::string(c.name) + " after " + std::to_string(before.size()) + " bytes";
                EXPECT_EQ(first_invalid_byte(text), expected) << name;
                for (std::size_t piece : {1, 2, 3, 5, 7, 64, 100, 1000})
                    expect_piecewise_as_reference(text, piece, name);
            }
        }
    }
}

// A piece that ends inside a character waits for the rest, and the next call begins at that
// character; at the very end, the cut-off character is the fault.
TEST(Utf8, CharacterCutOffByThePieceEndWaitsForTheRest)
{
    // At 64 an ASCII run ends where a wider character begins, just past the end of `arrived`.
    std::string text = std::string(64, 'a');
    for (int i = 0; i < 3; ++i)
        text += kAccents;
    for (std::size_t end = 0; end <= text.size(); ++end) {
        std::string_view arrived(text.data(), end);
        Checked checked = check_from(arrived, 0, true);
        EXPECT_FALSE(checked.invalid) << end;
        EXPECT_EQ(checked.next, reference_check_from(arrived, 0, true).next) << end;
        EXPECT_TRUE((text[checked.next] & 0xC0) != 0x80) << "next at a continuation byte, " << end;
        EXPECT_EQ(check_from(text, checked.next, false).invalid, std::nullopt) << end;
        EXPECT_EQ(first_invalid_byte(arrived), reference_check_from(arrived, 0, false).invalid) << end;
    }
}

// Many random mixtures of ASCII runs, valid characters of every length (edges of each range
// among them) and bad bytes, checked whole and in random pieces against the reference.
TEST(Utf8, RandomMixturesMatchTheReference)
{
    const std::vector<std::string> characters = {
        "\xC2\x80", "\xDF\xBF", "\xC3\xA9", "\xE0\xA0\x80", "\xE2\x82\xAC", "\xED\x9F\xBF", "\xEE\x80\x80",
        "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF0\x9F\x98\x80", "\xF3\xBF\xBF\xBF", "\xF4\x8F\xBF\xBF",
    };
    const std::vector<std::string> faults = {
        "\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xF5", "\xF8", "\xFF", "\xE0\x9F\xBF", "\xED\xA0\x80",
        "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80", "\xC3", "\xE2\x82", "\xF0\x9F\x98",
    };
    std::mt19937 random(20261215);
    auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const std::size_t length = below(600);
        const bool with_faults = below(2) == 0;
        while (text.size() < length) {
            std::size_t kind = below(20);
            if (kind < 6)
                text.append(below(kind == 0 ? 200 : 8) + 1, static_cast<char>('a' + below(26)));
            else if (kind < 19 || !with_faults)
                text += characters[below(characters.size())];
            else
                text += faults[below(faults.size())];
        }
        const std::string name = "round " + std::to_string(round);
        Checked whole = check_from(text, 0, false);
        Checked expected = reference_check_from(text, 0, false);
        ASSERT_EQ(whole.invalid, expected.invalid) << name;
        ASSERT_EQ(whole.next, expected.next) << name;
        expect_piecewise_as_reference(text, below(80) + 1, name);
    }
}

} // namespace
} // namespace orbelin::utf8
