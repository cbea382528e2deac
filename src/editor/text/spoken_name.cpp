/*
 * Steps over a label's leading symbols and white space one code point at a time, and returns the
 * trimmed rest.
 */
#include "spoken_name.h"

#include <unicode/uchar.h>

namespace orbelin::ui {

namespace {

// A code point that belongs to a leading symbol rather than to the words after it.
bool part_of_symbol(char32_t c)
{
    constexpr char32_t kZeroWidthJoiner = 0x200D;
    return c == kZeroWidthJoiner || u_isUWhiteSpace(static_cast<UChar32>(c))
        || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EXTENDED_PICTOGRAPHIC)
        || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_VARIATION_SELECTOR)
        || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_MODIFIER);
}

} // namespace

QString spoken_name(const QString& label)
{
    qsizetype start = 0;
    while (start < label.size()) {
        // A surrogate pair is joined into one code point before the test; a high surrogate at the
        // very end is tested alone.
        const char32_t c = label.at(start).isHighSurrogate() && start + 1 < label.size()
            ? QChar::surrogateToUcs4(label.at(start), label.at(start + 1))
            : label.at(start).unicode();
        if (!part_of_symbol(c))
            break;
        start += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    // For " ⚙️ Beheren" `start` is 4, the "B"; a label of symbols alone gives an empty string.
    return label.mid(start).trimmed();
}

} // namespace orbelin::ui
