#include "large_memory.h"

#include <cstdint>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif

namespace orbelin::json {

struct Prefault::Range {
    char* bytes;
    std::size_t size;
};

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

namespace {

// Calls nothing but the kernel: no allocation, so that the thread never gets a malloc arena of
// its own (64 MiB of address space that later allocations of this process could be given,
// past any limit measured before).
void* populate(void* argument)
{
    const auto* range = static_cast<const Prefault::Range*>(argument);
    ::madvise(range->bytes, range->size, MADV_POPULATE_WRITE);
    return nullptr;
}

} // namespace

static_assert(sizeof(pthread_t) <= sizeof(unsigned long));

Prefault::Prefault(char* bytes, std::size_t size)
{
    // madvise wants a page-aligned start; the part of the first page before it is left out.
    constexpr std::uintptr_t kPage = 4096;
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(bytes) + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(bytes) + size;
    if (end <= start)
        return;
    auto* range = new (std::nothrow) Range{reinterpret_cast<char*>(start), end - start};
    if (!range)
        return;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        delete range;
        return;
    }
    ::pthread_attr_setstacksize(&attributes, 64 * 1024); // it calls one function
    pthread_t thread;
    running_ = ::pthread_create(&thread, &attributes, populate, range) == 0;
    ::pthread_attr_destroy(&attributes);
    if (running_) {
        thread_ = static_cast<unsigned long>(thread);
        range_ = range;
    } else {
        delete range;
    }
}

Prefault::Prefault(Prefault&& other) noexcept
    : thread_(std::exchange(other.thread_, 0)), running_(std::exchange(other.running_, false)),
      range_(std::exchange(other.range_, nullptr))
{
}

Prefault& Prefault::operator=(Prefault&& other) noexcept
{
    if (this != &other) {
        join();
        thread_ = std::exchange(other.thread_, 0);
        running_ = std::exchange(other.running_, false);
        range_ = std::exchange(other.range_, nullptr);
    }
    return *this;
}

Prefault::~Prefault()
{
    join();
}

void Prefault::join()
{
    if (running_)
        ::pthread_join(static_cast<pthread_t>(thread_), nullptr);
    running_ = false;
    delete range_;
    range_ = nullptr;
}

} // namespace orbelin::json
