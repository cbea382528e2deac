/*
 * Turns path codes into text and back, and follows one down the nested lists to its record. All of
 * this leans on the numeric value of Level: it picks the prefix, sets how many indexes count, and
 * tells whose child list comes next.
 */
#include "path_code.h"

#include <charconv>
#include <limits>

namespace orbelin {

namespace {

// In the order of Level's values, which index this table.
constexpr std::string_view kPrefixes[] = {"g", "c", "s", "ch"};

// Plain decimal digits only: no sign, no leading zero (except "0" itself), within uint32.
std::optional<std::uint32_t> parse_index(std::string_view field)
{
    if (field.empty() || (field.size() > 1 && field[0] == '0'))
        return std::nullopt;
    // For an unsigned type from_chars takes digits only: no sign, no space.
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // "4294967296" is out of range and sets the error; "12a" stops at the letter, so `end` falls
    // short.
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string format_path_code(const PathCode& code)
{
    std::string text(kPrefixes[static_cast<int>(code.level)]);
    for (int i = 0; i < code.depth(); ++i) {
        text += '_';
        text += std::to_string(code.index[i]);
    }
    return text;
}

std::optional<PathCode> parse_path_code(std::string_view text)
{
    std::size_t cut = text.find('_');
    if (cut == std::string_view::npos)
        return std::nullopt;
    std::string_view prefix = text.substr(0, cut);
    PathCode code;
    bool known = false;
    for (int level = 0; level < 4; ++level) {
        if (prefix == kPrefixes[level]) {
            code.level = static_cast<Level>(level);
            known = true;
        }
    }
    if (!known)
        return std::nullopt;

    std::string_view rest = text.substr(cut + 1);
    for (int i = 0; i < code.depth(); ++i) {
        bool last = i + 1 == code.depth();
        // After the prefix c, "1" fails at the first field for want of an underscore, and "1_2_3"
        // fails at the second for having one too many.
        cut = rest.find('_');
        // The last field runs to the end; any other must be followed by an underscore.
        if (last != (cut == std::string_view::npos))
            return std::nullopt;
        std::optional<std::uint32_t> index = parse_index(rest.substr(0, cut));
        if (!index)
            return std::nullopt;
        code.index[i] = *index;
        rest = last ? std::string_view{} : rest.substr(cut + 1);
    }
    return code;
}

std::optional<RecordSlot> locate(const Dashboard& data, const PathCode& code)
{
    json::ArrayBody* list = &data.groups();
    for (int depth = 0;; ++depth) {
        // Reaches index[3] at the furthest, as depth() is at most 4 for a known level.
        std::uint32_t index = code.index[depth];
        if (index >= list->size)
            return std::nullopt;
        if (depth + 1 == code.depth())
            return RecordSlot{list, index};
        // Depth and level share their numbers: the record found at depth 0 is a group, so its list
        // of categories comes next.
        list = child_list((*list)[index], static_cast<Level>(depth));
        if (!list)
            return std::nullopt;
    }
}

} // namespace orbelin
