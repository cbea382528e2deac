// Writes that fail part-way, through the platform's table of system calls: once `budget` bytes
// are written, every further write fails with `error`, as on a full disk; with error 0 the
// process ends instead (exit code 9), as a kill ends it. A write of `spared` whole, the copy of
// the old content that a save in place keeps first, passes uncounted. One at a time; the
// system's own calls come back when the object goes.
#pragma once

#include "system_calls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace orbelin::test {

class FailingWrites {
public:
    FailingWrites(std::size_t budget, int error, std::string spared = {})
    {
        state().left = budget;
        state().error = error;
        state().spared = std::move(spared);
        platform::replace_system_call<platform::Call::write>(&write);
        platform::replace_system_call<platform::Call::pwrite>(&pwrite);
    }
    ~FailingWrites() { platform::restore_system_calls(); }
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    struct State {
        std::mutex mutex; // the parts of a large text are written by two threads
        std::size_t left = 0;
        int error = 0;
        std::string spared;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    // `pass(n)` writes the first n bytes with the system's own call.
    template <class Pass> static ssize_t budgeted(const void* data, std::size_t size, Pass pass)
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (size == s.spared.size() && std::memcmp(data, s.spared.data(), size) == 0)
            return pass(size);
        if (s.left == 0) {
            if (!s.error)
                ::_exit(9);
            errno = s.error;
            return -1;
        }
        const ssize_t n = pass(std::min(size, s.left));
        if (n > 0)
            s.left -= static_cast<std::size_t>(n);
        if (s.left == 0 && !s.error)
            ::_exit(9);
        return n;
    }

    static ssize_t write(int fd, const void* data, std::size_t size)
    {
        static auto* system = platform::original_system_call<platform::Call::write>();
        return budgeted(data, size, [&](std::size_t n) { return system(fd, data, n); });
    }

    static ssize_t pwrite(int fd, const void* data, std::size_t size, off_t at)
    {
        static auto* system = platform::original_system_call<platform::Call::pwrite>();
        return budgeted(data, size, [&](std::size_t n) { return system(fd, data, n, at); });
    }
};

} // namespace orbelin::test
