// The POSIX calls of the platform layer, each through its entry of the table of system_calls.h:
// files.cpp writes os::openat(...) where it would write ::openat(...). A test's replacement has
// the type given here (replace_system_call<Call::openat>).
#pragma once

#include "fast_paths.h"
#include "system_call_table.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>
#if ORBELIN_LINUX_FAST_PATHS
#include <sys/random.h>
#endif

// open and openat take their mode as a third argument, not through "...". fopen: memory.cpp's
// reading of /proc.
#define ORBELIN_POSIX_CALLS(X)                                                                     \
    X(open, int (*)(const char*, int, mode_t), [](const char* p, int f, mode_t m) { return ::open(p, f, m); }) \
    X(openat, int (*)(int, const char*, int, mode_t),                                              \
      [](int d, const char* p, int f, mode_t m) { return ::openat(d, p, f, m); })                   \
    X(close, int (*)(int), ::close)                                                                \
    X(pread, ssize_t (*)(int, void*, size_t, off_t), ::pread)                                      \
    X(write, ssize_t (*)(int, const void*, size_t), ::write)                                       \
    X(pwrite, ssize_t (*)(int, const void*, size_t, off_t), ::pwrite)                              \
    X(lseek, off_t (*)(int, off_t, int), ::lseek)                                                  \
    X(ftruncate, int (*)(int, off_t), ::ftruncate)                                                 \
    X(fsync, int (*)(int), ::fsync)                                                                \
    X(fchmod, int (*)(int, mode_t), ::fchmod)                                                      \
    X(fchown, int (*)(int, uid_t, gid_t), ::fchown)                                                \
    X(flock, int (*)(int, int), ::flock)                                                           \
    X(stat, int (*)(const char*, struct stat*), ::stat)                                            \
    X(lstat, int (*)(const char*, struct stat*), ::lstat)                                          \
    X(fstat, int (*)(int, struct stat*), ::fstat)                                                  \
    X(fstatat, int (*)(int, const char*, struct stat*, int), ::fstatat)                            \
    X(readlinkat, ssize_t (*)(int, const char*, char*, size_t), ::readlinkat)                      \
    X(renameat, int (*)(int, const char*, int, const char*), ::renameat)                           \
    X(linkat, int (*)(int, const char*, int, const char*, int), ::linkat)                          \
    X(statvfs, int (*)(const char*, struct statvfs*), ::statvfs)                                   \
    X(unlinkat, int (*)(int, const char*, int), ::unlinkat)                                        \
    X(unlink, int (*)(const char*), ::unlink)                                                      \
    X(mkdir, int (*)(const char*, mode_t), ::mkdir)                                                \
    X(opendir, DIR* (*)(const char*), ::opendir)                                                   \
    X(fdopendir, DIR* (*)(int), ::fdopendir)                                                       \
    X(readdir, dirent* (*)(DIR*), ::readdir)                                                       \
    X(closedir, int (*)(DIR*), ::closedir)                                                         \
    X(realpath, char* (*)(const char*, char*), ::realpath)                                         \
    X(getcwd, char* (*)(char*, size_t), ::getcwd)                                                  \
    ORBELIN_RESERVE_CALLS(X)                                                                       \
    ORBELIN_LINUX_CALLS(X)

// Where the table has these entries, the callers and replacements have them too.
#if !defined(__APPLE__) && defined(_POSIX_ADVISORY_INFO) && _POSIX_ADVISORY_INFO > 0
#define ORBELIN_POSIX_FALLOCATE 1
// posix_fallocate returns its error number and leaves errno alone, unlike most of the list, so a
// replacement that fails it must return the error, such as ENOSPC, and not -1.
#define ORBELIN_RESERVE_CALLS(X) X(posix_fallocate, int (*)(int, off_t, off_t), ::posix_fallocate)
#else
// Defined as 0 rather than left out, so that callers can test it with a plain #if.
#define ORBELIN_POSIX_FALLOCATE 0
// With nothing here the list has no such enumerator or forwarder: code that names
// os::posix_fallocate must stand under #if ORBELIN_POSIX_FALLOCATE or it does not compile.
#define ORBELIN_RESERVE_CALLS(X)
#endif

#if ORBELIN_LINUX_FAST_PATHS
// These come last, after the optional reserve call, so their table indexes depend on it: renameat2
// is entry 30 where posix_fallocate is entry 29, and entry 29 where it is absent. Use the
// enumerator, not a number. os::fopen exists only under this condition, which is also the one
// around proc_field in memory.cpp.
#define ORBELIN_LINUX_CALLS(X)                                                                     \
    X(renameat2, int (*)(int, const char*, int, const char*, unsigned), ::renameat2)               \
    X(getrandom, ssize_t (*)(void*, size_t, unsigned), ::getrandom)                               \
    X(fopen, std::FILE* (*)(const char*, const char*), std::fopen)
#else
#define ORBELIN_LINUX_CALLS(X)
#endif

// Both helper macros must be defined by this point, since the list expands them here and not where
// it is written. An enumerator is also the index of its entry: os::close(fd) calls
// entries()[2].current as int (*)(int), so the table has to be filled from this same list in the
// same order. The forwarders deduce their arguments by value: a null pointer must be passed as
// nullptr, because a literal 0 arrives as an int and does not convert, and os::open needs its mode
// even when no file is created.
ORBELIN_DECLARE_CALLS(ORBELIN_POSIX_CALLS)
