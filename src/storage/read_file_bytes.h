// Reads a whole file into a SourceBuffer in one go: one open, one fstat, a read loop.
#pragma once

#include "file_stamp.h"
#include "json_value.h"

#include <optional>
#include <string>

namespace orbelin {

struct FileBytes {
    enum class Status { Read, Missing, Failed };
    Status status = Status::Missing;
    json::SourceBuffer bytes;   // when Read
    FileStamp stamp;            // when Read: the file as it was opened
    std::string failure;        // when Failed: the cause in Dutch, e.g. "het is een map, geen bestand"
    // When Read: the offset of the first byte that is not valid UTF-8, if any. Checked while
    // reading, a piece at a time, while each piece is still in the processor's cache.
    std::optional<std::size_t> invalid_utf8;
};

// Nothing at `path` (also a dangling symbolic link, or a parent that is no directory) is Missing.
// Anything that is not a regular file is Failed without being read, so that a FIFO cannot block.
FileBytes read_file_bytes(const std::string& path);

} // namespace orbelin
