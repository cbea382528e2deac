// Path codes locate a record by position: "g_i", "c_i_j", "s_i_j_k" or "ch_i_j_k_l".
#pragma once

#include "dashboard.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

struct PathCode {
    Level level = Level::Group;
    std::array<std::uint32_t, 4> index{}; // only the first depth() are used

    int depth() const { return static_cast<int>(level) + 1; }
    bool operator==(const PathCode&) const = default;
};

std::string format_path_code(const PathCode& code);
// Rejects anything but the exact form: a known prefix compared whole, exactly as many indexes
// as the prefix has, each plain decimal digits without sign or leading zero.
std::optional<PathCode> parse_path_code(std::string_view text);

// The list that holds a record, and the record's position in it.
struct RecordSlot {
    json::ArrayBody* list;
    std::uint32_t index;
    json::Value& record() const { return (*list)[index]; }
};

// Follows the indexes one level at a time; nullopt when a position or a list along the way is
// missing (the data changed, or does not have the usual form).
std::optional<RecordSlot> locate(const Dashboard& data, const PathCode& code);

} // namespace orbelin
