#include "search_key.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace orbelin {

namespace {

void append_utf8(UChar32 c, std::string& out)
{
    char bytes[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    out.append(bytes, static_cast<std::size_t>(n));
}

// Latin letters that are no letter with a mark and so do not decompose, spelled in ASCII as
// ICU's Latin-ASCII transliteration spells them: "soren" finds "Søren". Capitals fold to these
// first (ẞ folds to ss by itself).
constexpr std::pair<UChar32, std::string_view> kPlainLatin[] = {
    {U'æ', "ae"}, {U'ð', "d"}, {U'ø', "o"}, {U'þ', "th"}, {U'đ', "d"}, {U'ħ', "h"},
    {U'ı', "i"}, {U'ĸ', "q"}, {U'ł', "l"}, {U'ŋ', "n"}, {U'œ', "oe"}, {U'ŧ', "t"},
    {U'ƀ', "b"}, {U'ƈ', "c"}, {U'ƌ', "d"}, {U'ƒ', "f"}, {U'ƙ', "k"}, {U'ƚ', "l"},
    {U'ƞ', "n"}, {U'ƥ', "p"}, {U'ƫ', "t"}, {U'ƭ', "t"}, {U'ƴ', "y"}, {U'ƶ', "z"},
    {U'ȡ', "d"}, {U'ȴ', "l"}, {U'ȵ', "n"}, {U'ȶ', "t"}, {U'ȷ', "j"}, {U'ȼ', "c"},
    {U'ȿ', "s"}, {U'ɀ', "z"}, {U'ɇ', "e"}, {U'ɉ', "j"}, {U'ɍ', "r"}, {U'ɏ', "y"},
};

void append_folded_letter(UChar32 c, std::string& out)
{
    for (const auto& [letter, ascii] : kPlainLatin)
        if (letter == c) {
            out += ascii;
            return;
        }
    append_utf8(c, out);
}

// Each code point folds on its own: decomposition, case folding and the removal of marks look
// at no neighbour (only the order of marks depends on them, and marks go).
void fold_with_icu(UChar32 c, std::string& out)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* nfkd = unorm2_getNFKDInstance(&error);
    UChar one[2];
    std::int32_t length = 0;
    U16_APPEND_UNSAFE(one, length, c);
    // The longest decomposition (U+FDFA) is 18 units; folding at most triples a unit.
    UChar a[128];
    UChar b[128];
    std::int32_t la = unorm2_normalize(nfkd, one, length, a, 128, &error);
    const std::int32_t lb = u_strFoldCase(b, 128, a, la, U_FOLD_CASE_DEFAULT, &error);
    // Folding can give a letter that decomposes again (capital I with dot above).
    la = unorm2_normalize(nfkd, b, lb, a, 128, &error);
    if (U_FAILURE(error)) {
        append_utf8(c, out);
        return;
    }
    for (std::int32_t i = 0; i < la;) {
        UChar32 folded;
        U16_NEXT(a, i, la, folded);
        if (folded != 0 && u_charType(folded) != U_NON_SPACING_MARK)
            append_folded_letter(folded, out);
    }
}

// Latin, Greek, Cyrillic and the combining marks, folded once.
constexpr UChar32 kTableEnd = 0x800;

const std::array<std::string, kTableEnd>& fold_table()
{
    static const std::array<std::string, kTableEnd> table = [] {
        std::array<std::string, kTableEnd> folded;
        for (UChar32 c = 0; c < kTableEnd; ++c)
            fold_with_icu(c, folded[static_cast<std::size_t>(c)]);
        return folded;
    }();
    return table;
}

bool left_out_at_start(UChar32 c)
{
    if (u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC)
        || u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR)
        || u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER))
        return true;
    const std::int8_t type = u_charType(c);
    // Variation selectors, the keycap, the zero width joiner.
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR;
}

bool ascii_white_space(unsigned char b)
{
    return b == ' ' || (b >= '\t' && b <= '\r');
}

} // namespace

void append_search_key(std::string_view text, std::string& out)
{
    const auto& table = fold_table();
    bool at_start = true;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) { // most names are plain ASCII: no table, no ICU, a run at a time
            if (at_start && ascii_white_space(byte)) {
                ++i;
                continue;
            }
            at_start = false;
            std::size_t end = i;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
                ++end;
            const std::size_t from = out.size();
            out.append(text, i, end - i);
            for (auto it = out.begin() + static_cast<std::ptrdiff_t>(from); it != out.end(); ++it)
                if (*it >= 'A' && *it <= 'Z')
                    *it = static_cast<char>(*it + 32);
            if (std::find(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\0') != out.end())
                out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\0'),
                          out.end());
            i = end;
            continue;
        }
        // A name can be longer than ICU's 32-bit offsets reach: a code point at a time.
        const auto* at = reinterpret_cast<const std::uint8_t*>(text.data() + i);
        const std::int32_t room = static_cast<std::int32_t>(std::min<std::size_t>(4, text.size() - i));
        std::int32_t used = 0;
        UChar32 c;
        U8_NEXT_OR_FFFD(at, used, room, c);
        i += static_cast<std::size_t>(used);
        if (at_start && left_out_at_start(c))
            continue;
        at_start = false;
        if (c < kTableEnd)
            out += table[static_cast<std::size_t>(c)];
        else
            fold_with_icu(c, out);
    }
}

std::string search_key(std::string_view text)
{
    std::string key;
    append_search_key(text, key);
    return key;
}

} // namespace orbelin
