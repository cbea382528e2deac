// Replaces a file's whole content so that a crash, a full disk or a failed write leaves either
// the old content or the new one.
#pragma once

#include "file_descriptor.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

struct WriteFailure {
    std::string cause;         // in Dutch, e.g. "de schijf is vol"
    bool file_intact = true;   // false only when an in-place write could not be taken back
    std::string copy;          // then: where the whole former content is kept
};

// A file's new content, made as it is written: `write_to` writes all `size` bytes at the file's
// position through the given WriteBytes, and returns 0 or the errno of the failure. It may be
// called twice, when the first attempt's temporary file cannot be put in place.
struct NewContent {
    std::uint64_t size = 0;
    std::function<int(int fd, const WriteBytes& write)> write_to;
};

// Writes the new content to a temporary file beside `path` (beside the file a symbolic link points to,
// keeping the link), flushes it to disk and renames it over the file, keeping its permission
// bits. Refuses anything but a regular file. When no temporary file can be made there, writes
// the file in place (write_in_place).
//
// With `replaced`, the file that was replaced is handed over still open (-1 when there was
// none, or when it was written in place). The disk space it held is freed when its last
// descriptor is closed, and a file system that discards freed blocks (ext4 mounted with
// `discard`) waits for the disk there: at a file of hundreds of megabytes for a quarter of a
// second. The caller can close it where that wait is in nobody's way.
std::optional<WriteFailure> write_file_safely(const std::string& path, const NewContent& content,
                                              const WriteBytes& write = {}, int* replaced = nullptr);
std::optional<WriteFailure> write_file_safely(const std::string& path, std::string_view bytes,
                                              const WriteBytes& write = {}, int* replaced = nullptr);

// The fallback: overwrites the file itself. First a complete copy of the old content is kept
// elsewhere (keep_save_copy), and removed once the new content is on disk; without one nothing
// is written. Space is reserved before the old content is touched, and when the write still
// fails the old content is written back.
std::optional<WriteFailure> write_in_place(const std::string& path, const NewContent& content,
                                           const WriteBytes& write = {});
std::optional<WriteFailure> write_in_place(const std::string& path, std::string_view bytes,
                                           const WriteBytes& write = {});

} // namespace orbelin
