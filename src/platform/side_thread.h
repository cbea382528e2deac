// Work on a second thread beside this thread's own: the halves of a big file's reading, parse
// and writing, so that they use both processors, and the editor's start-up work that need not
// hold up its window.
//
// The thread owns its work (a function object, moved in) and is joined by join() or when the
// object goes, which must be before anything the work refers to does. When no thread can be had
// (a limit on processes or memory), the work runs at once on the calling thread instead: once
// join() returns, it has run, either way. Its stack is `stack_bytes` (the system's default for
// 0): the work must not recurse deeper than that.
//
// The work must not let an exception out of it. Where the C library would give a thread that
// allocates a malloc arena of its own (glibc: 64 MiB of address space, taken past the memory
// left as measured before the thread started), the process keeps to one arena.
#pragma once

// No <memory>: its thread support would bring in <pthread.h> before side_thread.cpp does.
#include <cstddef>
#include <new>
#include <utility>

namespace orbelin::platform {

class SideThread {
public:
    SideThread() = default; // no work
    template <class Work> explicit SideThread(Work work, std::size_t stack_bytes = 0)
    {
        // Not constructed when there is no memory for it: `work` is then still whole.
        if (auto* owned = new (std::nothrow) Owned<Work>(std::move(work)))
            start(owned, stack_bytes);
        else
            work();
    }
    // Stays where it is made: a SideThread returned or chosen by ?: is made in its place.
    SideThread(const SideThread&) = delete;
    SideThread& operator=(const SideThread&) = delete;
    ~SideThread();

    void join();

private:
    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;
    };
    template <class Work> struct Owned final : Task {
        explicit Owned(Work&& w) : work(std::move(w)) {}
        void run() override { work(); }
        Work work;
    };
    // Takes `task` over: it runs, and goes once it has.
    void start(Task* task, std::size_t stack_bytes);

    Task* task_ = nullptr; // owned, until join()
    // The pthread_t, whose type is the system's: an integer on Linux, a pointer on macOS and the BSDs.
    struct ThreadHandle {
        alignas(8) unsigned char bytes[8];
    } thread_{};
    bool running_ = false; // started and not joined yet
};

} // namespace orbelin::platform
