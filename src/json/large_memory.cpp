#include "large_memory.h"

#include <new>
#include <sys/mman.h>

namespace orbelin::json {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block is left to malloc: huge pages would round small blocks up for nothing.
constexpr std::size_t kLarge = 2 * kHugePage;
} // namespace

LargeMemory allocate_large(std::size_t size)
{
    if (size < kLarge) {
        LargeMemory block(static_cast<char*>(std::malloc(size ? size : 1)));
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    if (size > SIZE_MAX - kHugePage)
        throw std::bad_alloc();
    const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
    LargeMemory block(static_cast<char*>(std::aligned_alloc(kHugePage, rounded)));
    if (!block)
        throw std::bad_alloc();
    // Only advice: where the kernel has no huge pages to give, 4 KiB pages serve as before.
    ::madvise(block.get(), rounded, MADV_HUGEPAGE);
    return block;
}

} // namespace orbelin::json
