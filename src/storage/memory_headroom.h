// How much more memory this process can take, asked before a large allocation, because on
// Linux a large allocation may succeed and only fail later, as a kill, when it is touched.
#pragma once

#include <cstdint>

namespace orbelin {

// The smaller of the memory the system reports as available to new work (MemAvailable: free
// memory plus caches it can drop) and what this process's limits on address space and data
// (ulimit -v, ulimit -d) leave. UINT64_MAX when none of them can be read.
std::uint64_t memory_headroom();

} // namespace orbelin
