/*
 * Runs a task on a pthread, or on the calling thread when none can be made. running_ tells join()
 * whether there is a thread to wait for, and the task is deleted only after that wait, since the
 * thread still uses it until then.
 */
#include "side_thread.h"

#include "fast_paths.h"

#include <cstring>
#include <pthread.h>
#if ORBELIN_LINUX_FAST_PATHS && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orbelin::platform {

void SideThread::start(Task* task, std::size_t stack_bytes)
{
    static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle::bytes) && alignof(pthread_t) <= alignof(ThreadHandle));
#if ORBELIN_LINUX_FAST_PATHS && defined(__GLIBC__)
    // A static's initializer runs once, at the first start, so the limit is set before this class
    // creates its first thread.
    static const int one_arena = ::mallopt(M_ARENA_MAX, 1);
    (void)one_arena;
#endif
    task_ = task;
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (stack_bytes)
            ::pthread_attr_setstacksize(&attributes, stack_bytes);
        pthread_t thread;
        running_ = ::pthread_create(&thread, &attributes, [](void* task) -> void* {
            static_cast<Task*>(task)->run();
            return nullptr;
        }, task_) == 0;
        ::pthread_attr_destroy(&attributes);
        if (running_)
            std::memcpy(thread_.bytes, &thread, sizeof thread);
    }
    if (!running_) { // no thread could be had: the work runs here, at once
        // The task is gone and task_ null after this, so a later join() has nothing to do.
        task_->run();
        delete std::exchange(task_, nullptr);
    }
}

SideThread::~SideThread()
{
    join();
}

void SideThread::join()
{
    if (running_) {
        pthread_t thread;
        std::memcpy(&thread, thread_.bytes, sizeof thread);
        ::pthread_join(thread, nullptr);
    }
    running_ = false;
    delete std::exchange(task_, nullptr); // what the work owned goes on this thread
}

} // namespace orbelin::platform
