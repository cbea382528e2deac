/*
 * Linear scans over one list that read each name through record_name, so a position from either
 * function means the same record.
 */
#include "find_by_name.h"

namespace orbelin {

std::optional<std::uint32_t> find_by_name(const json::ArrayBody* list, Level level,
                                          std::string_view name)
{
    if (!list)
        return std::nullopt;
    for (std::uint32_t i = 0; i < list->size; ++i) {
        // Byte equality of UTF-8 is code point equality; no case folding, no normalisation.
        std::optional<std::string_view> stored = record_name((*list)[i], level);
        // A missing name never matches, even when `name` is empty; only a stored empty name does.
        if (stored && *stored == name)
            return i;
    }
    return std::nullopt;
}

std::vector<std::string_view> list_names(const json::ArrayBody* list, Level level)
{
    // These views own no text and must not outlive the storage they point into.
    std::vector<std::string_view> names;
    if (!list)
        return names;
    names.reserve(list->size);
    for (const json::Value& record : *list)
        names.push_back(record_name(record, level).value_or(std::string_view{}));
    return names;
}

} // namespace orbelin
