// What an operation reports when memory runs out while it works. Every operation takes the
// memory it needs before it changes anything, or takes its change back, so that a failed
// allocation leaves the data exactly as it was.
#pragma once

#include "message.h"

#include <string>
#include <string_view>

namespace orbelin {

// The error box for an operation that could not be done; `not_done` says what was not done,
// e.g. "Het kanaal is niet toegevoegd".
inline Message out_of_memory(std::string_view not_done)
{
    return Message{Message::Kind::Error, "Onvoldoende geheugen",
                   std::string(not_done) + ": er is niet genoeg geheugen vrij. De gegevens en data.js "
                                           "zijn niet gewijzigd."};
}

} // namespace orbelin
