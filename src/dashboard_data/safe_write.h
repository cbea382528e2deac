// Replaces a file's whole content so that a crash, a full disk or a failed write leaves either
// the old content or the new one.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

// Writes to an open file like ::write: the number of bytes written, or -1 with errno set.
// Tests pass one that fails part-way; normally it is ::write.
using WriteBytes = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

struct WriteFailure {
    std::string cause;         // in Dutch, e.g. "de schijf is vol"
    bool file_intact = true;   // false only when an in-place write could not be taken back
};

// Writes `bytes` to a temporary file beside `path` (beside the file a symbolic link points to,
// keeping the link), flushes it to disk and renames it over the file, keeping its permission
// bits. Refuses anything but a regular file. When no temporary file can be made there, writes
// the file in place (write_in_place).
std::optional<WriteFailure> write_file_safely(const std::string& path, std::string_view bytes,
                                              const WriteBytes& write = {});

// The fallback: overwrites the file itself. Space is reserved before the old content is touched,
// and when the write still fails the old content is written back.
std::optional<WriteFailure> write_in_place(const std::string& path, std::string_view bytes,
                                           const WriteBytes& write = {});

} // namespace orbelin
