// The identity of a file's content as the file system shows it, to notice a change made by
// another program between two moments.
#pragma once

#include "files.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbelin {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtime_sec = 0;
    std::int64_t mtime_nsec = 0;
    // ctime as well: a program that restores the modification time still changes it.
    std::int64_t ctime_sec = 0;
    std::int64_t ctime_nsec = 0;

    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stamp_of(const platform::FileInfo& info)
{
    return FileStamp{info.device, info.inode, info.size, info.mtime_sec, info.mtime_nsec,
                     info.ctime_sec, info.ctime_nsec};
}

} // namespace orbelin
