/*
 * Folds the typed name once and compares it with each record's folded name in list order, reusing
 * one buffer; an exact match ends the search before that.
 */
#include "near_name.h"

#include "find_by_name.h"
#include "search_key.h"
#include "text_trim.h"

#include <string>

namespace orbelin {

std::optional<std::uint32_t> near_name(const json::ArrayBody* list, Level level, std::string_view typed)
{
    typed = trim_text(typed);
    if (!list || typed.empty() || find_by_name(list, level, typed))
        return std::nullopt;
    const std::string wanted = search_key(typed);
    // A text of only emoji, such as "🎓", folds to nothing and would otherwise match a name of only
    // "🚀".
    if (wanted.empty())
        return std::nullopt;
    std::string key;
    for (std::uint32_t i = 0; i < list->size; ++i) {
        const std::optional<std::string_view> name = record_name((*list)[i], level);
        if (!name)
            continue;
        key.clear();
        append_search_key(trim_text(*name), key);
        if (key == wanted)
            return i;
    }
    return std::nullopt;
}

} // namespace orbelin
