// Memory: how much is left, and the big blocks of a large file (its bytes, the arena's chunks,
// the text of a save).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace orbelin::platform {

// How much more memory this process can take, asked before a large allocation, because on
// Linux a large allocation may succeed and only fail later, as a kill, when it is touched: the
// smaller of the memory the system reports as available to new work (free memory plus caches it
// can drop) and what this process's limits on address space and data (ulimit -v, ulimit -d)
// leave. UINT64_MAX when none of them can be read.
std::uint64_t memory_headroom();

struct LargeMemoryFree {
    void operator()(char* bytes) const { std::free(bytes); }
};
using LargeMemory = std::unique_ptr<char[], LargeMemoryFree>;

// `size` bytes, not zero-filled; throws std::bad_alloc when there is no memory. A fresh buffer
// costs the kernel a page fault and a zeroed page at each first touch; with 4 KiB pages that
// is most of the time a cold run of a big file takes. Where the system has huge pages, blocks
// of several megabytes are therefore aligned to 2 MiB and advised to use them.
LargeMemory allocate_large(std::size_t size);

} // namespace orbelin::platform
