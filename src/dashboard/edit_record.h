// Replacing the texts of one record in place.
#pragma once

#include "dashboard.h"
#include "message.h"

#include <optional>
#include <string_view>

namespace orbelin {

struct EditOutcome {
    // Set when memory ran out; nothing changed then.
    std::optional<Message> problem;
    // Gives the record back its former texts: the former values, or added members removed.
    Undo undo;
};

// Sets the member `key` of `record` to `text` (copied into the dashboard's storage) where the
// member stands, whatever value it held. A missing member (a record from a file written by
// other means) is added after the record's other members.
EditOutcome set_text_member(Dashboard& data, json::ObjectBody& record, std::string_view key,
                            std::string_view text);

// Sets a channel record's "name", "desc" and "url", in this order; a member given as nullopt
// (an entry the user left as it was) stays exactly as it is, absent or of any form.
EditOutcome edit_channel(Dashboard& data, json::ObjectBody& channel,
                         std::optional<std::string_view> name,
                         std::optional<std::string_view> desc,
                         std::optional<std::string_view> url);

} // namespace orbelin
