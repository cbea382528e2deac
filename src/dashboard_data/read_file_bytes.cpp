/*
 * Reads a whole regular file through one descriptor, so that the type check, the size, the stamp
 * and the bytes all concern the same file even if the path is replaced meanwhile. A path that does
 * not exist gives a default FileBytes; other errors go through failed() with a text.
 */
#include "read_file_bytes.h"

#include "system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {

namespace {

// Closes the descriptor on each early return; -1 from a failed open is left alone.
struct Fd {
    int fd;
    ~Fd() { if (fd >= 0) ::close(fd); }
};

FileBytes failed(std::string cause)
{
    FileBytes result;
    result.status = FileBytes::Status::Failed;
    result.failure = std::move(cause);
    return result;
}

} // namespace

FileBytes read_file_bytes(const std::string& path)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return failed(system_error_text(errno));
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        return failed(system_error_text(errno));
    // Opening a directory read-only succeeds, so it has to be turned away here.
    if (S_ISDIR(st.st_mode))
        return failed(system_error_text(EISDIR));
    if (!S_ISREG(st.st_mode))
        return failed("het is geen gewoon bestand");
    int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);

    FileBytes result;
    result.status = FileBytes::Status::Read;
    result.stamp = stamp_of(st);
    result.bytes = json::SourceBuffer(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // Fixed before the loop: bytes appended to the file after fstat are not read.
    const std::size_t size = result.bytes.size();
    while (done < size) {
        ssize_t n = ::read(file.fd, result.bytes.data() + done, size - done);
        if (n < 0) {
            // A signal came before any byte was read; the same read is tried again.
            if (errno == EINTR)
                continue;
            return failed(system_error_text(errno));
        }
        if (n == 0)
            break; // shrunk while we read: take what is there
        done += static_cast<std::size_t>(n);
    }
    result.bytes.truncate(done);
    return result;
}

} // namespace orbelin
