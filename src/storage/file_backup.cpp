#include "file_backup.h"

#include "absolute_path.h"
#include "file_descriptor.h"
#include "state_folder.h"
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
    if (::lseek(from, 0, SEEK_SET) != 0)
        return errno;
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

// Copies the open file `source` to `first`, or to the first free name after it with
// ".1", ".2", ...: the path of the copy, or the errno of the failure.
std::variant<std::string, int> copy_to(int source, const std::string& first, mode_t mode)
{
    for (int n = 0; n < kMaxBackups; ++n) {
        const std::string name = n ? first + "." + std::to_string(n) : first;
        // O_EXCL: a name that is taken, by a file or a dangling link, is skipped, never reused.
        FileDescriptor copy{::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (copy.fd < 0 && errno == EEXIST)
            continue;
        if (copy.fd < 0)
            return errno;
        int error = copy_all(source, copy.fd);
        if (!error && ::fchmod(copy.fd, mode) != 0)
            error = errno;
        if (!error && ::fsync(copy.fd) != 0)
            error = errno;
        if (!error)
            error = sync_folder(folder_of(absolute_path(name)));
        if (error) {
            ::unlink(name.c_str());
            return error;
        }
        return name;
    }
    return EEXIST;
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

    auto cause = [](int error) {
        return error == EEXIST ? std::string("er zijn al te veel reservekopieën")
                               : system_error_text(error);
    };
    auto made = copy_to(source.fd, path + ".bak", st.st_mode & 07777);
    if (auto* name = std::get_if<std::string>(&made))
        return BackupMade{*name};
    std::string failed = "naast het bestand: " + cause(std::get<int>(made));

    const std::string state = state_folder();
    if (state.empty())
        return BackupFailed{failed};
    if (int error = make_state_folder(state))
        return BackupFailed{failed + "; in " + state + ": " + cause(error)};
    made = copy_to(source.fd, state + "/" + state_name(absolute_path(path), ".bak"), 0600);
    if (auto* name = std::get_if<std::string>(&made))
        return BackupMade{*name};
    return BackupFailed{failed + "; in " + state + ": " + cause(std::get<int>(made))};
}

} // namespace orbelin
