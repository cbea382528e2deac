#include "large_memory.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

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

void Prefault::Range::operator()() const
{
    ::madvise(bytes, size, MADV_POPULATE_WRITE);
}

Prefault::Prefault(char* bytes, std::size_t size)
{
    // madvise wants a page-aligned start; the part of the first page before it is left out.
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(bytes) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(bytes) + size;
    if (end <= start)
        return;
    range_.reset(new (std::nothrow) Range{reinterpret_cast<char*>(start), end - start});
    if (range_)
        thread_ = SideThread(*range_, 64 * 1024); // it calls one function
}

} // namespace orbelin::json
