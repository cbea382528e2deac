// Where each speed mechanism of the data layer begins to pay: below these sizes it costs more
// than it gives. Each was kept because taking it away cost more than a tenth of `check` or
// `format` of a million channels (bench/README.md has the measurements).
#pragma once

#include <cstddef>

namespace orbelin::platform {

// A file is read, parsed and written in two parts at once, one on each processor.
inline constexpr std::size_t kTwoPartsFrom = std::size_t{8} << 20;
// Blocks from this size on are aligned to a huge page and advised to use huge pages.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
inline constexpr std::size_t kHugePagesFrom = 2 * kHugePage;

} // namespace orbelin::platform
