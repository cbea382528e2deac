// A second thread for one piece of work beside this thread's own, so that the work on a big
// file uses both processors (the second half of its reading, parse and writing).
//
// It starts with a small stack, so the work must not recurse deeply. It is joined by join() or
// when the object goes, which must be before anything the work uses does. When no thread can be
// started, started() is false and the work has not run: the caller does it itself. started()
// stays true once the thread is joined, so that the caller can ask after the join.
//
// The work must not let an exception out of it. Where the C library would give a thread that
// allocates a malloc arena of its own (glibc: 64 MiB of address space, taken past the memory
// left as measured before the thread started), the process keeps to one arena.
#pragma once

#include <cstddef>

namespace orbelin::platform {

class SideThread {
public:
    SideThread() = default;
    // Runs work() on the new thread; `work` must stay where it is until the thread is joined.
    template <class Work>
    SideThread(Work& work, std::size_t stack_bytes) : SideThread(&call<Work>, &work, stack_bytes) {}
    SideThread(SideThread&& other) noexcept;
    // Joins its own thread before it takes the other's.
    SideThread& operator=(SideThread&& other) noexcept;
    ~SideThread();

    bool started() const { return started_; }
    void join();

private:
    SideThread(void* (*routine)(void*), void* argument, std::size_t stack_bytes);
    template <class Work> static void* call(void* work)
    {
        (*static_cast<Work*>(work))();
        return nullptr;
    }

    // The pthread_t, whose type is the system's: an integer on Linux, a pointer on macOS and the BSDs.
    struct ThreadHandle {
        alignas(8) unsigned char bytes[8];
    } thread_{};
    bool started_ = false;
    bool running_ = false; // started and not joined yet
};

} // namespace orbelin::platform
