#include "side_thread.h"

#include "fast_paths.h"

#include <cstring>
#include <pthread.h>
#include <utility>
#if ORBELIN_LINUX_FAST_PATHS && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orbelin::platform {

SideThread::SideThread(void* (*routine)(void*), void* argument, std::size_t stack_bytes)
{
    static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle::bytes) && alignof(pthread_t) <= alignof(ThreadHandle));
#if ORBELIN_LINUX_FAST_PATHS && defined(__GLIBC__)
    static const int one_arena = ::mallopt(M_ARENA_MAX, 1);
    (void)one_arena;
#endif
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return;
    ::pthread_attr_setstacksize(&attributes, stack_bytes);
    pthread_t thread;
    started_ = running_ = ::pthread_create(&thread, &attributes, routine, argument) == 0;
    ::pthread_attr_destroy(&attributes);
    if (running_)
        std::memcpy(thread_.bytes, &thread, sizeof thread);
}

SideThread::SideThread(SideThread&& other) noexcept
    : thread_(other.thread_), started_(std::exchange(other.started_, false)),
      running_(std::exchange(other.running_, false))
{
}

SideThread& SideThread::operator=(SideThread&& other) noexcept
{
    if (this != &other) {
        join();
        thread_ = other.thread_;
        started_ = std::exchange(other.started_, false);
        running_ = std::exchange(other.running_, false);
    }
    return *this;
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
}

} // namespace orbelin::platform
