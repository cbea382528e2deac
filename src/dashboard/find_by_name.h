// Finding a record in a list by its name member.
#pragma once

#include "dashboard.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orbelin {

// The position of the first record of `list` (which holds records of `level`) whose name
// equals `name` exactly, code point for code point; `name` is compared as given (callers trim
// typed text first). nullopt when none matches or `list` is nullptr.
std::optional<std::uint32_t> find_by_name(const json::ArrayBody* list, Level level,
                                          std::string_view name);

// The names that a picker offers for `list`: one entry per record, in list order, untrimmed.
// A record without a text name offers an empty entry, so entries keep their positions.
std::vector<std::string_view> list_names(const json::ArrayBody* list, Level level);

} // namespace orbelin
