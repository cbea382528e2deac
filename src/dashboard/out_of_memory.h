// What an operation reports when memory runs out while it works. Every operation takes the
// memory it needs before it changes anything, or takes its change back, so that a failed
// allocation leaves the data exactly as it was.
#pragma once

#include "message.h"

#include <string>
#include <string_view>

namespace orbelin {

// The error box for an operation that could not be done; `not_done` says what was not done,
// e.g. "Het kanaal is niet toegevoegd"; `file_name` names the data file, e.g. "data.js".
inline Message out_of_memory(std::string_view not_done, std::string_view file_name)
{
    std::string text(not_done);
    text += ": er is niet genoeg geheugen vrij. De gegevens en ";
    text += file_name;
    text += " zijn niet gewijzigd.";
    return Message{Message::Kind::Error, "Onvoldoende geheugen", std::move(text)};
}

} // namespace orbelin
