#include "read_file_bytes.h"

#include "files.h"
#include "memory.h"
#include "system_error_text.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <optional>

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
    int error = 0;
    platform::File file = platform::open_file(path, platform::Access::Read, error);
    if (error == ENOENT || error == ENOTDIR)
        return {};
    platform::FileInfo info;
    if (error || (error = platform::info_of(file, info)))
        return failed(system_error_text(error));
    if (info.kind == platform::Kind::Folder)
        return failed(system_error_text(EISDIR));
    if (info.kind != platform::Kind::Regular)
        return failed("het is geen gewoon bestand");

    FileBytes result;
    const std::uint64_t headroom = platform::memory_headroom();
    auto too_large = [&] {
        result.status = FileBytes::Status::TooLarge;
        result.size = info.size;
        result.headroom = headroom;
        return std::move(result);
    };
    if (info.size > headroom / factor)
        return too_large();
    try {
        result.bytes = json::SourceBuffer(static_cast<std::size_t>(info.size));
    } catch (const std::bad_alloc&) {
        return too_large();
    }
    result.status = FileBytes::Status::Read;
    result.stamp = stamp_of(info);

    // A megabyte at a time, each piece checked while it is still in the processor's cache. A
    // file that shrank while it was read is taken as far as it goes.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    char* const bytes = result.bytes.data();
    const std::size_t size = result.bytes.size();
    std::size_t done = 0;
    utf8::Checked checked;
    while (done < size) {
        std::size_t got = 0;
        if ((error = platform::read_at(file.fd(), bytes + done, std::min(kPiece, size - done), done, got)))
            return failed(system_error_text(error));
        if (got == 0)
            break;
        done += got;
        if (!checked.invalid)
            checked = utf8::check_from({bytes, done}, checked.next, true);
    }
    result.bytes.truncate(done);
    if (!checked.invalid)
        checked = utf8::check_from({bytes, done}, checked.next, false);
    result.invalid_utf8 = checked.invalid;
    return result;
}

} // namespace orbelin
