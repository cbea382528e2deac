#include "read_file_bytes.h"

#include "file_descriptor.h"
#include "memory_headroom.h"

#include "system_error_text.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {

namespace {

FileBytes failed(std::string cause)
{
    FileBytes result;
    result.status = FileBytes::Status::Failed;
    result.failure = std::move(cause);
    return result;
}

} // namespace

FileBytes read_file_bytes(const std::string& path, std::uint64_t factor)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return failed(system_error_text(errno));
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0)
        return failed(system_error_text(errno));
    if (S_ISDIR(st.st_mode))
        return failed(system_error_text(EISDIR));
    if (!S_ISREG(st.st_mode))
        return failed("het is geen gewoon bestand");
    int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);

    FileBytes result;
    const auto file_size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t headroom = memory_headroom();
    auto too_large = [&] {
        result.status = FileBytes::Status::TooLarge;
        result.size = file_size;
        result.headroom = headroom;
        return std::move(result);
    };
    if (file_size > headroom / factor)
        return too_large();
    try {
        result.bytes = json::SourceBuffer(static_cast<std::size_t>(file_size));
    } catch (const std::bad_alloc&) {
        return too_large();
    }
    result.status = FileBytes::Status::Read;
    result.stamp = stamp_of(st);
    std::size_t done = 0;
    const std::size_t size = result.bytes.size();
    // A big file's second half is faulted in on another processor while the first is read.
    constexpr std::size_t kWarmedFileSize = std::size_t{8} << 20;
    json::Prefault warming;
    if (size >= kWarmedFileSize)
        warming = json::Prefault(result.bytes.data() + size / 2, size - size / 2);
    constexpr std::size_t kPiece = 1 << 20;
    utf8::Checked checked;
    while (done < size) {
        ssize_t n = ::read(file.fd, result.bytes.data() + done, std::min(kPiece, size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(system_error_text(errno));
        }
        if (n == 0)
            break; // shrunk while we read: take what is there
        done += static_cast<std::size_t>(n);
        if (!checked.invalid)
            checked = utf8::check_from({result.bytes.data(), done}, checked.next, true);
    }
    result.bytes.truncate(done);
    if (!checked.invalid)
        checked = utf8::check_from(result.bytes.view(), checked.next, false);
    result.invalid_utf8 = checked.invalid;
    return result;
}

} // namespace orbelin
