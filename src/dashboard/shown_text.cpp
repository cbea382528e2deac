/*
 * Limits how much of a stored text a widget gets, by counting UTF-8 lead bytes, and keeps a
 * shortened or altered display from overwriting the stored text. entry_value records whether the
 * display is exact. text_to_store needs that verdict when the entry is saved.
 */
#include "shown_text.h"

#include "text_trim.h"

#include <cstdint>

namespace orbelin {

namespace {

bool is_continuation(char byte)
{
    return (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80;
}

// A \u escape of a lone surrogate is kept as ED A0..BF xx (json_value.h); valid UTF-8 has none.
bool holds_lone_surrogate(std::string_view text)
{
    for (std::size_t i = text.find('\xED'); i != std::string_view::npos;
         i = text.find('\xED', i + 1))
        if (i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) >= 0xA0)
            return true;
    return false;
}

} // namespace

std::string_view shown_part(std::string_view text, std::size_t max_chars)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_continuation(text[i]))
            continue;
        // Stopping only at the next lead byte keeps the last character whole: "éa" with a maximum
        // of 1 gives both bytes of é.
        if (chars == max_chars)
            return text.substr(0, i);
        ++chars;
    }
    return text;
}

bool shows_faithfully(std::string_view text)
{
    // The sizes suffice because shown_part returns a prefix.
    return shown_part(text).size() == text.size() && !holds_lone_surrogate(text);
}

std::string cut_for_showing(std::string_view text)
{
    std::string shown(shown_part(text));
    if (shown.size() != text.size())
        shown += "\u2026";
    return shown;
}

EntryValue entry_value(const json::ObjectBody& record, std::string_view key)
{
    const json::Value* value = record.get(key);
    if (!value || !value->is_string())
        return {};
    return {value->text(), shows_faithfully(value->text())};
}

std::optional<std::string_view> text_to_store(const EntryValue& shown, bool changed_by_user,
                                              std::string_view typed)
{
    if (!shown.faithful && !changed_by_user)
        return std::nullopt;
    // The result points into `typed`, which must outlive it.
    return trim_text(typed);
}

} // namespace orbelin
