#include "file_backup.h"

#include "file_descriptor.h"

#include "system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orbelin {

namespace {

// A number past which something is clearly wrong with the directory.
constexpr int kMaxBackups = 100000;

int copy_all(int from, int to)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (int error = write_all(to, {buffer.data(), static_cast<std::size_t>(n)}))
            return error;
    }
}

} // namespace

std::variant<BackupMade, BackupFailed> keep_backup(const std::string& path)
{
    FileDescriptor source{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st;
    if (source.fd < 0 || ::fstat(source.fd, &st) != 0)
        return BackupFailed{system_error_text(errno)};
    if (!S_ISREG(st.st_mode))
        return BackupFailed{"het is geen gewoon bestand"};

    for (int n = 0; n < kMaxBackups; ++n) {
        std::string name = path + ".bak";
        if (n) {
            name += '.';
            name += std::to_string(n);
        }
        // O_EXCL: a name that is taken, by a file or a dangling link, is skipped, never reused.
        FileDescriptor copy{::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (copy.fd < 0 && errno == EEXIST)
            continue;
        if (copy.fd < 0)
            return BackupFailed{system_error_text(errno)};
        int error = copy_all(source.fd, copy.fd);
        if (!error && ::fchmod(copy.fd, st.st_mode & 07777) != 0)
            error = errno;
        if (!error && ::fsync(copy.fd) != 0)
            error = errno;
        if (error) {
            ::unlink(name.c_str());
            return BackupFailed{system_error_text(error)};
        }
        return BackupMade{name};
    }
    return BackupFailed{"er zijn al te veel reservekopieën"};
}

} // namespace orbelin
