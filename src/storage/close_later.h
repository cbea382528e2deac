// Closing a file descriptor on a second thread, for a close that can wait for the disk: the last
// close of a file that a save replaced frees its space, which takes a while where the file
// system discards freed blocks.
#pragma once

#include "side_thread.h"

#include <memory>

namespace orbelin {

class CloseLater {
public:
    CloseLater();
    CloseLater(CloseLater&&) noexcept = default;
    CloseLater& operator=(CloseLater&&) noexcept = default;
    ~CloseLater() = default; // the thread goes first, and is joined

    // Closes `fd` on a second thread, after the close before has finished; here when no thread
    // can be started.
    void close(int fd);

private:
    struct Work {
        int fd = -1;
        void operator()() const; // calls nothing but the kernel: it allocates nothing
    };
    std::unique_ptr<Work> work_;
    json::SideThread thread_; // after work_: joined before the work goes
};

} // namespace orbelin
