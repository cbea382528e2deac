// A size in bytes as the user reads it in a message.
#pragma once

#include <cstdint>
#include <string>

namespace orbelin {

// "812 bytes", "3,4 kB", "53,0 MB", "50,0 GB": Dutch decimal comma, units of 1024.
std::string byte_count_text(std::uint64_t bytes);

} // namespace orbelin
