// Replacing the texts of one record in place.
#pragma once

#include "dashboard.h"

#include <string_view>

namespace orbelin {

// Sets the member `key` of `record` to `text` (copied into the dashboard's storage) where the
// member stands; a missing member is added at the end. Returns how to take it back.
Undo set_text_member(Dashboard& data, json::ObjectBody& record, std::string_view key,
                     std::string_view text);

// Sets a channel record's "name", "desc" and "url", in this order.
Undo edit_channel(Dashboard& data, json::ObjectBody& channel, std::string_view name,
                  std::string_view desc, std::string_view url);

} // namespace orbelin
