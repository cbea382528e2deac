/*
 * Closes descriptors, writes whole buffers, names unnamed files and flushes folders. The functions
 * return 0 or an errno, so a caller can pass the result on as it is.
 */
#include "file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace orbelin {

FileDescriptor::~FileDescriptor()
{
    if (fd >= 0)
        ::close(fd);
}

int write_all(int fd, std::string_view bytes, const WriteBytes& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 GiB per call; what a short write leaves over goes out in the next round.
        std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        ssize_t n = write ? write(fd, bytes.data() + done, chunk)
                          : ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno ? errno : EIO;
        }
        // Writing nothing without an error would repeat this loop forever, so it ends as EIO.
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int link_unnamed(int fd, const std::string& name)
{
    // Through /proc, which needs no privilege, unlike AT_EMPTY_PATH.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int sync_folder(const std::string& dir)
{
    FileDescriptor d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0)
        return errno;
    if (::fsync(d.fd) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

} // namespace orbelin
