// Memory for the big buffers of a large file: its bytes, the arena's chunks and the text of a
// save. A fresh buffer costs the kernel a page fault and a zeroed page at each first touch;
// with 4 KiB pages that is most of the time a cold run of a big file takes. Blocks of several
// megabytes are therefore aligned to 2 MiB and advised to use transparent huge pages, so that
// they fault in a 2 MiB page at a time.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace orbelin::json {

struct LargeMemoryFree {
    void operator()(char* bytes) const { std::free(bytes); }
};
using LargeMemory = std::unique_ptr<char[], LargeMemoryFree>;

// `size` bytes, not zero-filled; throws std::bad_alloc when there is no memory.
LargeMemory allocate_large(std::size_t size);

} // namespace orbelin::json
