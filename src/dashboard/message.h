// A message for the user, produced by the data layer and shown by the editor in a modal box.
#pragma once

#include <string>

namespace orbelin {

struct Message {
    enum class Kind { Error, Warning, Information };
    Kind kind;
    std::string title;
    std::string text;
};

} // namespace orbelin
