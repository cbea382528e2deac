// What a widget shows of a stored text, and what an edit of a shown text stores.
//
// Qt lays out a line of text whole, the part beyond the widget's edge included: a name of a few
// megabytes keeps a window busy for seconds and one of some hundreds of megabytes crashes the
// text layout. Widgets therefore show at most kShownChars code points of a text; the data keeps
// every byte.
#pragma once

#include "json_value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

// Far more than any widget of the editor shows on screen (a tree row, the widest, holds about a
// hundred characters; a description of several paragraphs still fits whole), and few enough
// that laying it out takes well under a millisecond.
inline constexpr std::size_t kShownChars = 5000;

// The first `max_chars` code points of UTF-8 `text`, cut between two code points. A kept lone
// surrogate (three bytes) counts as one code point. Reads no further than the part it returns.
std::string_view shown_part(std::string_view text, std::size_t max_chars = kShownChars);

// True when a widget shows `text` as it is: whole within kShownChars, and valid Unicode (no
// lone surrogate, which shows as U+FFFD).
bool shows_faithfully(std::string_view text);

// `text` as a widget or a message shows it: its shown part, followed by "…" (U+2026) when that
// is not all of it.
std::string cut_for_showing(std::string_view text);

// A text member as an entry of the edit dialog shows it. `faithful` is false when the entry
// cannot hold the stored value exactly: the member is absent or not a text (the entry shows it
// empty), holds a lone surrogate (shown as U+FFFD), or is longer than kShownChars (shown cut).
struct EntryValue {
    std::string_view text; // the stored text, whole; empty when the member is not a text
    bool faithful = false;
};
EntryValue entry_value(const json::ObjectBody& record, std::string_view key);

// What a save stores for one entry that showed `shown` and now holds `typed` (UTF-8): the typed
// text with the white space at both ends cut off; but nothing (nullopt: the member stays as it
// is) when the entry could not show its value faithfully and the user left it as it was shown.
std::optional<std::string_view> text_to_store(const EntryValue& shown, bool changed_by_user,
                                              std::string_view typed);

} // namespace orbelin
