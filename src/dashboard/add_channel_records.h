// Filing a new channel under a group, category and subcategory found or created by name.
#pragma once

#include "dashboard.h"
#include "message.h"
#include "path_code.h"

#include <optional>
#include <span>
#include <string_view>

namespace orbelin {

// All six texts already trimmed by the caller.
struct NewChannel {
    std::string_view group, category, subcategory, name, desc, url;
};

struct AddOutcome {
    // Set when the data along the path cannot take the channel, or memory ran out; nothing was
    // changed then.
    std::optional<Message> problem;
    // Takes the appended records (and an added list member) back out again.
    Undo undo;
    // Where the highest of the new records now stands (the channel, when only it is new); all
    // below it are new too.
    std::optional<PathCode> added;
};

// Finds the first group, category and subcategory of these names, creates each one that is
// missing at the end of its list, and appends the channel record. The texts are copied into
// the dashboard. Data written by other means:
// - a list element that is not an object, or whose name is not a text, is passed over;
// - a found record without its list member gets one (an empty list, after its other
//   members), and the search goes on in it;
// - a found record whose list member holds something else than a list is left alone: nothing
//   changes and `problem` says which record it is.
AddOutcome add_channel_records(Dashboard& data, const NewChannel& channel);

// The texts of one channel of several filed at once; already trimmed.
struct ChannelTexts {
    std::string_view name, desc, url;
};
// Files `channels`, in their order, last under one group, category and subcategory found or
// created as add_channel_records does: one change, which `undo` takes back whole. Nothing
// changes for an empty `channels` (`added` is then nullopt).
AddOutcome add_channel_list(Dashboard& data, std::string_view group, std::string_view category,
                            std::string_view subcategory, std::span<const ChannelTexts> channels);

} // namespace orbelin
