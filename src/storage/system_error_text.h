// Dutch wording for the operating system's error numbers, for the file messages.
#pragma once

#include <string>

namespace orbelin {

// What went wrong, in Dutch and without a final full stop, e.g. "de schijf is vol".
std::string system_error_text(int error_number);

} // namespace orbelin
