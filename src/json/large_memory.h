// Memory for the big buffers of a large file: its bytes, the arena's chunks and the text of a
// save. A fresh buffer costs the kernel a page fault and a zeroed page at each first touch;
// with 4 KiB pages that is most of the time a cold run of a big file takes. Blocks of several
// megabytes are therefore aligned to 2 MiB and advised to use transparent huge pages, so that
// they fault in a 2 MiB page at a time.
#pragma once

#include "side_thread.h"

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

// Has the kernel fault in a block of fresh memory on a second thread, so that the zeroing of
// its pages runs on the other processor while this thread fills the part before it (the
// arena's next stretch, while the parse fills the one before). Memory that is filled meets a page already there, or waits
// for the one being made; nothing else changes. Only advice: when no thread can be started or
// the kernel does not know the request, the pages fault in as before. The thread is joined when
// the object goes, which must be before the memory does.
class Prefault {
public:
    Prefault() = default;
    Prefault(char* bytes, std::size_t size);
    // Moving joins the thread this one had; the block a thread works on stays where it is.
    Prefault(Prefault&&) noexcept = default;
    Prefault& operator=(Prefault&&) noexcept = default;
    ~Prefault() { thread_.join(); }

private:
    struct Range {
        char* bytes;
        std::size_t size;
        void operator()() const; // calls nothing but the kernel: it allocates nothing
    };

    SideThread thread_; // before range_: assigned first, so its thread is joined before range_ goes
    std::unique_ptr<Range> range_;
};

} // namespace orbelin::json
