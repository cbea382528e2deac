#include "safe_write.h"

#include "absolute_path.h"
#include "replacement_file.h"
#include "save_copy.h"
#include "system_error_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The new content goes to a new file beside the old one, is flushed to disk once, and takes the
// old file's name in one rename; the folder is flushed after. Only a regular file is replaced,
// never a FIFO or a device. A symbolic link is followed and stays: the file it points to is
// replaced. The new file keeps the old one's permission bits and, where the saver may give it
// away (root), its owner. A file the saver may not write is not replaced behind its back: like a
// folder that takes no new file, it sends the save to write_in_place, which reports why not.
// write_in_place does not truncate the file first, keeps a complete copy of the old content
// elsewhere while it writes, and is also used when the new file cannot be renamed into place.

namespace orbelin {

namespace {

WriteFailure failure(int error_number, bool file_intact = true)
{
    return WriteFailure{system_error_text(error_number), file_intact, {}};
}

std::optional<int> refuse_non_regular(const struct stat& st)
{
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    return std::nullopt;
}

WriteFailure refusal(int error_number)
{
    if (error_number == EINVAL)
        return WriteFailure{"het is geen gewoon bestand", true, {}};
    return failure(error_number);
}

NewContent content_of(std::string_view bytes)
{
    return NewContent{bytes.size(), [bytes](int fd, const WriteBytes& write) {
                          return write_all(fd, bytes, write);
                      }};
}

} // namespace

std::optional<WriteFailure> write_file_safely(const std::string& path, std::string_view bytes,
                                              const WriteBytes& write, int* replaced)
{
    return write_file_safely(path, content_of(bytes), write, replaced);
}

std::optional<WriteFailure> write_in_place(const std::string& path, std::string_view bytes,
                                           const WriteBytes& write)
{
    return write_in_place(path, content_of(bytes), write);
}

std::optional<WriteFailure> write_file_safely(const std::string& path, const NewContent& content,
                                              const WriteBytes& write, int* replaced)
{
    if (replaced)
        *replaced = -1;
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return failure(errno);
    if (exists) {
        if (auto refused = refuse_non_regular(st))
            return refusal(*refused);
    }

    const std::string target = link_target(path);
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return write_in_place(path, content, write);
    ReplacementFile file(target, exists, exists ? st.st_mode : 0);
    if (file.fd() < 0)
        return write_in_place(path, content, write);

    const int fd = file.fd();
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)!::fchown(fd, st.st_uid, st.st_gid); // only root may give a file away; fine if not
    if (int error = content.write_to(fd, write))
        return failure(error);
    if (::fsync(fd) != 0)
        return failure(errno);
    // The file about to be replaced, held open so that the rename only takes its name; only
    // when it is still the file that was looked at.
    FileDescriptor old{replaced && exists ? ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK) : -1};
    struct stat held;
    if (old.fd >= 0 && (::fstat(old.fd, &held) != 0 || held.st_dev != st.st_dev || held.st_ino != st.st_ino)) {
        ::close(old.fd);
        old.fd = -1;
    }
    if (int error = file.put_in_place()) {
        // No temporary name fits beside the file (too long a name), or the file cannot be
        // renamed over (a single-file mount): write in place.
        if (error == ENAMETOOLONG || error == EBUSY || error == EXDEV || error == EACCES || error == EPERM)
            return write_in_place(path, content, write);
        return failure(error);
    }
    // Best effort: the rename is only durable once the folder's entry is on disk as well. The
    // folder is the one the new file went to, the target's when the path is a symbolic link.
    sync_folder(folder_of(absolute_path(target)));
    if (replaced)
        *replaced = std::exchange(old.fd, -1);
    return std::nullopt;
}

std::optional<WriteFailure> write_in_place(const std::string& path, const NewContent& content,
                                           const WriteBytes& write)
{
    bool created = false;
    FileDescriptor file{::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0 && errno == ENOENT) {
        file.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        created = file.fd >= 0;
    }
    if (file.fd < 0)
        return failure(errno);
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        return failure(errno);
    if (auto refused = refuse_non_regular(st))
        return refusal(*refused);

    // The old content, to write back if the new one cannot be written whole.
    std::string old(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < old.size()) {
        ssize_t n = ::pread(file.fd, old.data() + got, old.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failure(errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    old.resize(got);

    // Until the new content is on disk, the old one lives on whole in a copy elsewhere: from the
    // first byte written here to the last, the file itself is neither.
    std::string copy;
    if (!created) {
        auto kept = keep_save_copy(path, old, st.st_mode & 07777);
        if (auto* failed = std::get_if<SaveCopyFailed>(&kept))
            return WriteFailure{"er kon geen kopie van de huidige inhoud worden bewaard terwijl het "
                                "bestand ter plekke wordt overschreven (" + failed->cause + ")",
                                true, {}};
        copy = std::get<SaveCopyMade>(kept).path;
    }

    auto take_back = [&](int error_number) -> WriteFailure {
        if (created) {
            ::unlink(path.c_str());
            return failure(error_number);
        }
        bool intact = ::lseek(file.fd, 0, SEEK_SET) == 0 && write_all(file.fd, old, {}) == 0
                      && ::ftruncate(file.fd, static_cast<off_t>(old.size())) == 0
                      && ::fsync(file.fd) == 0;
        if (!intact) {
            WriteFailure result = failure(error_number, false);
            result.copy = copy; // the user's one whole copy now: it stays
            return result;
        }
        remove_save_copy(copy);
        return failure(error_number);
    };

    // Reserving the space first finds a full disk before anything has been overwritten.
    if (content.size > old.size()) {
        int error = ::posix_fallocate(file.fd, 0, static_cast<off_t>(content.size));
        if (error != 0 && error != EOPNOTSUPP && error != EINVAL)
            return take_back(error);
    }
    if (::lseek(file.fd, 0, SEEK_SET) != 0)
        return take_back(errno);
    if (int error = content.write_to(file.fd, write))
        return take_back(error);
    if (::ftruncate(file.fd, static_cast<off_t>(content.size)) != 0)
        return take_back(errno);
    if (::fsync(file.fd) != 0)
        return take_back(errno);
    if (!copy.empty())
        remove_save_copy(copy);
    return std::nullopt;
}

} // namespace orbelin
