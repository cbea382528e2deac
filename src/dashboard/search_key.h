// The form in which names and URLs are compared when the user searches the tree: what is
// typed is found inside a text whatever the case of its letters, its accents and the emoji
// before it ("mould" finds "📺 Steve Mould", "ete" finds "Été", "soren" finds "Søren").
#pragma once

#include <string>
#include <string_view>

namespace orbelin {

// Appends the search key of UTF-8 `text` to `out`: compatibility forms taken apart (ﬁ, ², full
// width letters), case folded (ß as ss), accents and other combining marks removed, Latin
// letters without a decomposition spelled in ASCII (ø as o, æ as ae, þ as th), and the
// white space, emoji and their joiners at the start left out. The key never holds a zero byte.
void append_search_key(std::string_view text, std::string& out);
std::string search_key(std::string_view text);

} // namespace orbelin
