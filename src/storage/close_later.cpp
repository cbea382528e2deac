/*
 * Hands descriptors one at a time to a side thread through a heap-held Work, whose address
 * survives moves.
 */
#include "close_later.h"

#include <unistd.h>

namespace orbelin {

CloseLater::CloseLater() : work_(std::make_unique<Work>()) {}

void CloseLater::Work::operator()() const
{
    ::close(fd);
}

void CloseLater::close(int fd)
{
    // The earlier thread may still read work_->fd, so it must end before that is overwritten.
    thread_.join();
    if (!work_) { // moved from
        ::close(fd);
        return;
    }
    work_->fd = fd;
    thread_ = json::SideThread(*work_, 64 * 1024);
    if (!thread_.started())
        ::close(fd);
}

} // namespace orbelin
