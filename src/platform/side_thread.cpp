#include "side_thread.h"

#include "fast_paths.h"

#include <pthread.h>
#include <utility>
#if ORBELIN_LINUX_FAST_PATHS && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace orbelin::platform {

static_assert(sizeof(pthread_t) <= sizeof(unsigned long));

SideThread::SideThread(void* (*routine)(void*), void* argument, std::size_t stack_bytes)
{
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
        thread_ = static_cast<unsigned long>(thread);
}

SideThread::SideThread(SideThread&& other) noexcept
    : thread_(std::exchange(other.thread_, 0)), started_(std::exchange(other.started_, false)),
      running_(std::exchange(other.running_, false))
{
}

SideThread& SideThread::operator=(SideThread&& other) noexcept
{
    if (this != &other) {
        join();
        thread_ = std::exchange(other.thread_, 0);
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
    if (running_)
        ::pthread_join(static_cast<pthread_t>(thread_), nullptr);
    running_ = false;
}

} // namespace orbelin::platform
