#include "read_file_bytes.h"

#include "files.h"
#include "memory.h"
#include "side_thread.h"
#include "speed_thresholds.h"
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

using platform::kTwoPartsFrom;

// Reads bytes [begin, end) of a file into the same offsets of `bytes`, a megabyte at a time,
// and checks their UTF-8 while each piece is still in the processor's cache. It stops early at
// the end of a file that shrank while it was read.
//
// A part that begins inside the file starts its check at the first byte that begins a
// character: when all before that byte is valid, every later byte is judged as one check over
// the whole file would judge it. When no such byte comes within a character's length, the
// text is invalid there or before, and the check over the part before finds where.
struct Part {
    Part(int fd, char* bytes, std::size_t begin, std::size_t end)
        : fd(fd), bytes(bytes), begin(begin), end(end), done(begin), checked{std::nullopt, begin}
    {
    }

    int fd;
    char* bytes;
    std::size_t begin;
    std::size_t end;
    std::size_t done;
    int error = 0;
    std::optional<std::size_t> lead; // where the check of a later part began
    utf8::Checked checked;

    void operator()() // allocates nothing
    {
        constexpr std::size_t kPiece = 1 << 20;
        while (done < end) {
            std::size_t n = 0;
            if ((error = platform::read_at(fd, bytes + done, std::min(kPiece, end - done), done, n)))
                return;
            if (n == 0)
                break;
            done += n;
            if (begin > 0 && !lead)
                find_lead();
            if ((begin == 0 || lead) && !checked.invalid)
                checked = utf8::check_from({bytes, done}, checked.next, true);
        }
        // The first part's check is ended by its caller, at the character the next one began
        // with; a later part ends at the end of the file.
        if (lead && !checked.invalid)
            checked = utf8::check_from({bytes, done}, checked.next, false);
    }

    void find_lead()
    {
        for (std::size_t at = begin; at < done && at < begin + 4; ++at) {
            if ((static_cast<unsigned char>(bytes[at]) & 0xC0) != 0x80) {
                lead = at;
                checked.next = at;
                return;
            }
        }
    }
};

} // namespace

FileBytes read_file_bytes(const std::string& path, std::uint64_t factor)
{
    int error = 0;
    platform::File file = platform::open_file(path, platform::Access::Read, error);
    return read_file_bytes(std::move(file), error, factor);
}

FileBytes read_file_bytes(platform::File file, int error, std::uint64_t factor)
{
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
    const std::uint64_t file_size = info.size;
    const std::uint64_t headroom = platform::memory_headroom();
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
        result.status = FileBytes::Status::NoMemory;
        return result;
    }
    result.status = FileBytes::Status::Read;
    result.stamp = stamp_of(info);
    char* const bytes = result.bytes.data();
    const std::size_t size = result.bytes.size();

    // A big file is read in two halves at once: copying from the page cache and faulting in
    // fresh memory then run on both processors.
    const std::size_t cut = size >= kTwoPartsFrom ? size / 2 : size;
    Part first(file.fd(), bytes, 0, cut);
    Part second(file.fd(), bytes, cut, size);
    platform::SideThread thread = second.begin < size ? platform::SideThread([&second] { second(); }, 64 * 1024)
                                                      : platform::SideThread();
    first();
    thread.join();

    if (first.error)
        return failed(system_error_text(first.error));
    std::size_t done = first.done;
    std::size_t checked_to = done; // the end of what the first half's check covers
    if (first.done == first.end && second.begin < size) {
        if (second.error)
            return failed(system_error_text(second.error));
        done = second.done;
        // Unless the second half found where its first character begins, one check goes on
        // over all of it.
        checked_to = second.lead ? *second.lead : done;
    }
    result.bytes.truncate(done); // shrunk while we read: take what is there
    if (!first.checked.invalid)
        first.checked = utf8::check_from({bytes, checked_to}, first.checked.next, false);
    result.invalid_utf8 = first.checked.invalid;
    if (!result.invalid_utf8 && checked_to < done)
        result.invalid_utf8 = second.checked.invalid;
    return result;
}

} // namespace orbelin
