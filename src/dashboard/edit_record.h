// Replacing the texts of one record in place.
#pragma once

#include "dashboard.h"

#include <string_view>

namespace orbelin {

// Sets the member `key` of `record` to `text` (copied into the dashboard's storage) where the
// member stands, whatever value it held. A missing member (a record from a file written by
// other means) is added after the record's other members. Returns how to take it back: the
// former value, or the added member removed.
Undo set_text_member(Dashboard& data, json::ObjectBody& record, std::string_view key,
                     std::string_view text);

// Sets a channel record's "name", "desc" and "url", in this order.
Undo edit_channel(Dashboard& data, json::ObjectBody& channel, std::string_view name,
                  std::string_view desc, std::string_view url);

} // namespace orbelin
