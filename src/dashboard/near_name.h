// A typed name that is almost one already there: "Leren" beside "🎓 Leren", "Klassiek" beside
// "klassiek". Adding under it would quietly make a second record; the editor asks instead
// whether that one was meant.
#pragma once

#include "dashboard.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace orbelin {

// The position of the first record of `list` whose name equals trimmed `typed` in the tree
// search's folding (case, accents and emoji before the name ignored), when no name of `list`
// equals it exactly; nullopt otherwise, and for an empty `typed`.
std::optional<std::uint32_t> near_name(const json::ArrayBody* list, Level level, std::string_view typed);

} // namespace orbelin
