// Reads a whole file into a SourceBuffer in one go: one open, one fstat, a read loop.
#pragma once

#include "file_stamp.h"
#include "files.h"
#include "json_value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbelin {

struct FileBytes {
    // NoMemory: its bytes could not be allocated although the memory seemed to be there.
    enum class Status { Read, Missing, Failed, TooLarge, NoMemory };
    Status status = Status::Missing;
    json::SourceBuffer bytes;   // when Read
    FileStamp stamp;            // when Read: the file as it was opened
    std::string failure;        // when Failed: the cause in Dutch, e.g. "het is een map, geen bestand"
    std::uint64_t size = 0;     // when TooLarge: the file's size
    std::uint64_t headroom = 0; // when TooLarge: the memory that was left (memory_headroom)
    // When Read: the offset of the first byte that is not valid UTF-8, if any. Checked while
    // reading, a piece at a time, while each piece is still in the processor's cache.
    std::optional<std::size_t> invalid_utf8;
};

// Nothing at `path` (also a dangling symbolic link, or a parent that is no directory) is Missing.
// Anything that is not a regular file is Failed without being read, so that a FIFO cannot block.
// A file is TooLarge, without being read, when the memory left is less than `factor` times its
// size; NoMemory when its bytes cannot be allocated.
FileBytes read_file_bytes(const std::string& path, std::uint64_t factor);
// The same for a file opened already; when it is not open, `open_error` says why.
FileBytes read_file_bytes(platform::File file, int open_error, std::uint64_t factor);

} // namespace orbelin
