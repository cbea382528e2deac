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
        std::size_t chunk = std::min<std::size_t>(bytes.size() - done, 1u << 30);
        ssize_t n = write ? write(fd, bytes.data() + done, chunk)
                          : ::write(fd, bytes.data() + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno ? errno : EIO;
        }
        if (n == 0)
            return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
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
