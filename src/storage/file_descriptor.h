// Small POSIX pieces shared by the code that reads, writes and copies data files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace orbelin {

// An open file descriptor, closed when it goes (-1: none). Made in place, never copied.
struct FileDescriptor {
    int fd;
    ~FileDescriptor();
};

// Writes to an open file like ::write: the number of bytes written, or -1 with errno set.
// Tests pass one that fails part-way; normally it is ::write.
using WriteBytes = std::function<ssize_t(int fd, const char* data, std::size_t size)>;

// Writes all of `bytes` at the file's position, through `write` when given; 0 when all was
// written, otherwise the errno of the failure.
int write_all(int fd, std::string_view bytes, const WriteBytes& write = {});

// Gives a file opened with O_TMPFILE the name `name` (which must be free): 0, or the errno.
int link_unnamed(int fd, const std::string& name);

// Flushes a folder's entries to disk, so that a file made or renamed in it lasts: 0, or the
// errno of the failure. A file system that cannot flush a folder counts as done.
int sync_folder(const std::string& dir);

} // namespace orbelin
