// Linked into orbelin-data-faults, a test build of orbelin-data: before main, replaces the
// platform's system calls (system_calls.h) with ones that fail the Nth call of one family once
// the program has opened its data.js, and offers a few other bad days on request. The same
// settings as the preloaded library (fail_nth_preload.cpp), which keeps what no table of the
// program's own reaches: allocations, memory mappings and threads.
//
//   ORBELIN_FAIL=FAMILY:N      the Nth call of FAMILY after data.js is opened fails once (N = 0
//                              only counts); families: see kFamilies below. A call fails with an
//                              error that fits it (ENOSPC or a full disk for what writes, EIO
//                              mostly); the short-read and short-write families move half the
//                              bytes.
//   ORBELIN_FAIL_REPORT=FILE   at exit, "CALLS FAILED" there: the calls of FAMILY counted and
//                              whether the Nth was failed; tells a sweep where to stop.
//   ORBELIN_FAIL_FILE=NAME     the file name that arms the counting (default data.js).
//   ORBELIN_NO_TMPFILE=1       an unnamed file (O_TMPFILE) cannot be made (EOPNOTSUPP).
//   ORBELIN_NO_HARD_LINKS=1    a hard link fails at once, as on FAT or exFAT (EPERM; Windows:
//                              ERROR_INVALID_FUNCTION, as FAT answers); ORBELIN_HOLD then holds a
//                              rename.
//   ORBELIN_SLOW_WRITE=1       a write of more than 16 KiB writes 16 KiB after a short pause: a
//                              slow disk, so that kills land mid-save.
//   ORBELIN_HOLD=FILE          the first rename or link after data.js is opened waits while FILE
//                              exists, after creating FILE.held: a save paused with its temporary
//                              file whole.
//   ORBELIN_SWAP_TO=VICTIM     once data.js has been read to its end (or closed), data.js is
//                              replaced by a symbolic link to VICTIM: a swap between load and
//                              save (not on Windows).
#include "nth_call.h"

#include "system_calls.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using orbelin::platform::Call;
using orbelin::platform::original_system_call;
using orbelin::platform::replace_system_call;

enum Family {
    kOpen, kRead, kWrite, kSync, kRename, kLink, kUnlink, kClose, kTruncate, kFallocate, kChmod,
    kChown, kLock, kStat, kReadlink, kOpendir, kMkdir, kGetcwd, kRandom, kShortRead, kShortWrite,
    kFamilyCount
};
constexpr const char* kFamilies[kFamilyCount] = {
    "open", "read", "write", "sync", "rename", "link", "unlink", "close", "truncate", "fallocate",
    "chmod", "chown", "lock", "stat", "readlink", "opendir", "mkdir", "getcwd", "random",
    "short-read", "short-write"};
// The preloaded library's: this one neither counts them nor reports.
constexpr const char* kPreloadFamilies[] = {"malloc", "mmap", "thread"};

orbelin::test::NthCall g_call;
std::string g_arm_name = "data.js";
std::string g_report;
bool g_no_tmpfile = false;
bool g_no_hard_links = false;
bool g_slow_write = false;
std::string g_hold;
std::atomic<bool> g_held{false};

// Half of `size` when this is the call to cut short.
std::size_t shortened(Family family, std::size_t size)
{
    return size > 1 && g_call.fail_now(family) ? size / 2 : size;
}

bool is_separator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

template <class Char> void arm(const Char* path)
{
    if (!path || g_call.armed.load(std::memory_order_relaxed))
        return;
    std::string name; // the base name; only an ASCII name can match
    for (const Char* c = path; *c; ++c)
        if (is_separator(static_cast<char>(*c)))
            name.clear();
        else
            name += static_cast<char>(*c);
    if (name == g_arm_name)
        g_call.armed.store(true);
}

// A pause of the slow disk before a long write; the bytes it lets through.
std::size_t slowed(std::size_t size)
{
    constexpr std::size_t kPiece = 16 * 1024;
    if (!g_slow_write || size <= kPiece)
        return size;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return kPiece;
}

bool exists(const std::string& path)
{
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// A rename or link that would put a temporary file in place: wait while the hold file exists.
void maybe_hold()
{
    if (g_hold.empty() || !g_call.armed.load() || g_held.exchange(true))
        return;
    if (std::FILE* f = std::fopen((g_hold + ".held").c_str(), "wb"))
        std::fclose(f);
    for (int i = 0; i < 6000 && exists(g_hold); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void report()
{
    if (g_report.empty() || g_call.family < 0)
        return;
    if (std::FILE* f = std::fopen(g_report.c_str(), "wb")) {
        std::fprintf(f, "%ld %d\n", g_call.calls.load(), g_call.failed.load());
        std::fclose(f);
    }
}

// `system` below: the system's own function of the entry that the enclosing replacement took.
#define SYSTEM(name) static auto* const system = original_system_call<Call::name>()

#ifdef _WIN32

template <class T> T fail(DWORD error, T result)
{
    ::SetLastError(error);
    return result;
}

constexpr DWORD kIoError = ERROR_IO_DEVICE;

HANDLE WINAPI CreateFileW_(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                           DWORD how, DWORD flags, HANDLE model)
{
    SYSTEM(CreateFileW);
    arm(path);
    if (g_call.fail_now(kOpen))
        return fail(how == OPEN_EXISTING || how == TRUNCATE_EXISTING ? kIoError : ERROR_DISK_FULL,
                    INVALID_HANDLE_VALUE);
    return system(path, access, share, security, how, flags, model);
}

BOOL WINAPI ReadFile_(HANDLE file, LPVOID to, DWORD size, LPDWORD got, LPOVERLAPPED at)
{
    SYSTEM(ReadFile);
    if (g_call.fail_now(kRead))
        return fail(kIoError, FALSE);
    return system(file, to, static_cast<DWORD>(shortened(kShortRead, size)), got, at);
}

BOOL WINAPI WriteFile_(HANDLE file, LPCVOID from, DWORD size, LPDWORD written, LPOVERLAPPED at)
{
    SYSTEM(WriteFile);
    if (g_call.fail_now(kWrite))
        return fail(ERROR_DISK_FULL, FALSE);
    return system(file, from, static_cast<DWORD>(shortened(kShortWrite, slowed(size))), written, at);
}

BOOL WINAPI FlushFileBuffers_(HANDLE file)
{
    SYSTEM(FlushFileBuffers);
    return g_call.fail_now(kSync) ? fail(kIoError, FALSE) : system(file);
}

// One call for renames, sizes, reservations and attributes: each counts as its own family.
BOOL WINAPI SetFileInformationByHandle_(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
{
    SYSTEM(SetFileInformationByHandle);
    constexpr int kRenameInfoEx = 22;
    Family family = kFamilyCount;
    if (kind == FileRenameInfo || static_cast<int>(kind) == kRenameInfoEx) {
        maybe_hold();
        family = kRename;
    } else if (kind == FileEndOfFileInfo) {
        family = kTruncate;
    } else if (kind == FileAllocationInfo) {
        family = kFallocate;
    } else if (kind == FileBasicInfo) {
        family = kChmod;
    } else if (kind == FileDispositionInfo) {
        family = kUnlink;
    }
    if (family != kFamilyCount && g_call.fail_now(family))
        return fail(family == kFallocate ? ERROR_DISK_FULL : kIoError, FALSE);
    return system(file, kind, info, size);
}

BOOL WINAPI GetFileInformationByHandle_(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info)
{
    SYSTEM(GetFileInformationByHandle);
    return g_call.fail_now(kStat) ? fail(kIoError, FALSE) : system(file, info);
}

BOOL WINAPI GetFileInformationByHandleEx_(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info, DWORD size)
{
    SYSTEM(GetFileInformationByHandleEx);
    return g_call.fail_now(kStat) ? fail(kIoError, FALSE) : system(file, kind, info, size);
}

DWORD WINAPI GetFinalPathNameByHandleW_(HANDLE file, LPWSTR path, DWORD size, DWORD flags)
{
    SYSTEM(GetFinalPathNameByHandleW);
    return g_call.fail_now(kReadlink) ? fail(kIoError, DWORD{0}) : system(file, path, size, flags);
}

BOOL WINAPI DeviceIoControl_(HANDLE file, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                             LPDWORD got, LPOVERLAPPED at)
{
    SYSTEM(DeviceIoControl);
    return g_call.fail_now(kReadlink) ? fail(kIoError, FALSE) : system(file, code, in, in_size, out, out_size, got, at);
}

BOOL WINAPI MoveFileExW_(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    SYSTEM(MoveFileExW);
    maybe_hold();
    return g_call.fail_now(kRename) ? fail(kIoError, FALSE) : system(from, to, flags);
}

BOOL WINAPI ReplaceFileW_(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags, LPVOID, LPVOID)
{
    SYSTEM(ReplaceFileW);
    maybe_hold();
    return g_call.fail_now(kRename) ? fail(kIoError, FALSE) : system(replaced, replacement, backup, flags, nullptr, nullptr);
}

BOOL WINAPI CreateHardLinkW_(LPCWSTR link, LPCWSTR existing, LPSECURITY_ATTRIBUTES security)
{
    SYSTEM(CreateHardLinkW);
    if (g_no_hard_links)
        return fail(ERROR_INVALID_FUNCTION, FALSE);
    maybe_hold();
    return g_call.fail_now(kLink) ? fail(kIoError, FALSE) : system(link, existing, security);
}

BOOL WINAPI DeleteFileW_(LPCWSTR path)
{
    SYSTEM(DeleteFileW);
    return g_call.fail_now(kUnlink) ? fail(kIoError, FALSE) : system(path);
}

BOOL WINAPI CreateDirectoryW_(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    SYSTEM(CreateDirectoryW);
    return g_call.fail_now(kMkdir) ? fail(kIoError, FALSE) : system(path, security);
}

BOOL WINAPI LockFileEx_(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high, LPOVERLAPPED at)
{
    SYSTEM(LockFileEx);
    return g_call.fail_now(kLock) ? fail(kIoError, FALSE) : system(file, flags, reserved, low, high, at);
}

HANDLE WINAPI FindFirstFileExW_(LPCWSTR pattern, FINDEX_INFO_LEVELS level, LPVOID found, FINDEX_SEARCH_OPS search,
                                LPVOID filter, DWORD flags)
{
    SYSTEM(FindFirstFileExW);
    return g_call.fail_now(kOpendir) ? fail(kIoError, INVALID_HANDLE_VALUE)
                              : system(pattern, level, found, search, filter, flags);
}

// The handle or descriptor is closed whatever the answer, as on Linux.
BOOL WINAPI CloseHandle_(HANDLE handle)
{
    SYSTEM(CloseHandle);
    const BOOL closed = system(handle);
    return closed && g_call.fail_now(kClose) ? fail(kIoError, FALSE) : closed;
}

int _close_(int fd)
{
    SYSTEM(_close);
    const int closed = system(fd);
    if (closed == 0 && g_call.fail_now(kClose)) {
        errno = EIO;
        return -1;
    }
    return closed;
}

void install()
{
#define REPLACE(name) replace_system_call<Call::name>(&name##_)
    REPLACE(CreateFileW);
    REPLACE(ReadFile);
    REPLACE(WriteFile);
    REPLACE(FlushFileBuffers);
    REPLACE(SetFileInformationByHandle);
    REPLACE(GetFileInformationByHandle);
    REPLACE(GetFileInformationByHandleEx);
    REPLACE(GetFinalPathNameByHandleW);
    REPLACE(DeviceIoControl);
    REPLACE(MoveFileExW);
    REPLACE(ReplaceFileW);
    REPLACE(CreateHardLinkW);
    REPLACE(DeleteFileW);
    REPLACE(CreateDirectoryW);
    REPLACE(LockFileEx);
    REPLACE(FindFirstFileExW);
    REPLACE(CloseHandle);
    REPLACE(_close);
#undef REPLACE
}

#else // POSIX

template <class T> T fail(int error, T result)
{
    errno = error;
    return result;
}

int renameat_(int from_folder, const char* from, int to_folder, const char* to);
int fstat_(int fd, struct stat* st);

// The swap: the first descriptor that reads data.js, its size, the bytes read so far, and the
// folder that data.js is named in (a copy of the program's descriptor, or AT_FDCWD for a path).
std::string g_swap_to;
std::atomic<bool> g_swapped{false};
std::atomic<int> g_read_fd{-1};
off_t g_read_size = 0;
std::atomic<off_t> g_read_bytes{0};
int g_data_folder = AT_FDCWD;
std::string g_data_name;

// data.js replaced by a symbolic link to the victim, in one rename over it.
void swap_in_link()
{
    if (g_swap_to.empty() || g_swapped.exchange(true))
        return;
    SYSTEM(renameat);
    const std::string aside = g_data_name + ".swap";
    if (::symlinkat(g_swap_to.c_str(), g_data_folder, aside.c_str()) == 0)
        system(g_data_folder, aside.c_str(), g_data_folder, g_data_name.c_str());
}

// Called after every open: remembers the first descriptor that reads data.js.
void opened(int folder, const char* path, int flags, int fd)
{
    if (fd < 0 || g_swap_to.empty() || g_swapped.load() || g_read_fd.load() >= 0)
        return;
    const char* slash = std::strrchr(path, '/');
    if (std::strcmp(slash ? slash + 1 : path, g_arm_name.c_str()) != 0 || (flags & O_ACCMODE) == O_WRONLY)
        return;
#ifdef O_PATH
    if (flags & O_PATH)
        return;
#endif
    struct stat st;
    SYSTEM(fstat);
    if (system(fd, &st) != 0)
        return;
    g_data_folder = path[0] == '/' || folder == AT_FDCWD ? AT_FDCWD : ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    g_data_name = path;
    g_read_size = st.st_size;
    g_read_fd.store(fd);
}

void after_read(int fd, ssize_t n)
{
    if (fd == g_read_fd.load() && n >= 0 && (n == 0 || g_read_bytes.fetch_add(n) + n >= g_read_size))
        swap_in_link();
}

int open_(const char* path, int flags, mode_t mode)
{
    SYSTEM(open);
    arm(path);
    if (g_call.fail_now(kOpen))
        return fail(flags & O_CREAT ? ENOSPC : EIO, -1);
    const int fd = system(path, flags, mode);
    opened(AT_FDCWD, path, flags, fd);
    return fd;
}

bool makes_unnamed_file(int flags)
{
#ifdef O_TMPFILE
    return (flags & O_TMPFILE) == O_TMPFILE;
#else
    return (void)flags, false;
#endif
}

int openat_(int folder, const char* path, int flags, mode_t mode)
{
    SYSTEM(openat);
    arm(path);
    if (g_no_tmpfile && makes_unnamed_file(flags))
        return fail(EOPNOTSUPP, -1);
    if (g_call.fail_now(kOpen))
        return fail(flags & O_CREAT || makes_unnamed_file(flags) ? ENOSPC : EIO, -1);
    const int fd = system(folder, path, flags, mode);
    opened(folder, path, flags, fd);
    return fd;
}

// Linux frees the descriptor even when close reports an error: so does this one.
int close_(int fd)
{
    SYSTEM(close);
    if (fd == g_read_fd.load())
        swap_in_link();
    const int closed = system(fd);
    return g_call.fail_now(kClose) ? fail(EIO, -1) : closed;
}

ssize_t pread_(int fd, void* to, size_t size, off_t at)
{
    SYSTEM(pread);
    if (g_call.fail_now(kRead))
        return fail(EIO, ssize_t{-1});
    const ssize_t n = system(fd, to, shortened(kShortRead, size), at);
    after_read(fd, n);
    return n;
}

ssize_t write_(int fd, const void* from, size_t size)
{
    SYSTEM(write);
    return g_call.fail_now(kWrite) ? fail(ENOSPC, ssize_t{-1}) : system(fd, from, shortened(kShortWrite, slowed(size)));
}

ssize_t pwrite_(int fd, const void* from, size_t size, off_t at)
{
    SYSTEM(pwrite);
    return g_call.fail_now(kWrite) ? fail(ENOSPC, ssize_t{-1})
                            : system(fd, from, shortened(kShortWrite, slowed(size)), at);
}

int ftruncate_(int fd, off_t size)
{
    SYSTEM(ftruncate);
    return g_call.fail_now(kTruncate) ? fail(EIO, -1) : system(fd, size);
}

int fsync_(int fd)
{
    SYSTEM(fsync);
    return g_call.fail_now(kSync) ? fail(EIO, -1) : system(fd);
}

int fchmod_(int fd, mode_t mode)
{
    SYSTEM(fchmod);
    return g_call.fail_now(kChmod) ? fail(EIO, -1) : system(fd, mode);
}

int fchown_(int fd, uid_t user, gid_t group)
{
    SYSTEM(fchown);
    return g_call.fail_now(kChown) ? fail(EIO, -1) : system(fd, user, group);
}

int flock_(int fd, int operation)
{
    SYSTEM(flock);
    return g_call.fail_now(kLock) ? fail(EIO, -1) : system(fd, operation);
}

int stat_(const char* path, struct stat* st)
{
    SYSTEM(stat);
    return g_call.fail_now(kStat) ? fail(EIO, -1) : system(path, st);
}

int lstat_(const char* path, struct stat* st)
{
    SYSTEM(lstat);
    return g_call.fail_now(kStat) ? fail(EIO, -1) : system(path, st);
}

int fstat_(int fd, struct stat* st)
{
    SYSTEM(fstat);
    return g_call.fail_now(kStat) ? fail(EIO, -1) : system(fd, st);
}

int fstatat_(int folder, const char* path, struct stat* st, int flags)
{
    SYSTEM(fstatat);
    return g_call.fail_now(kStat) ? fail(EIO, -1) : system(folder, path, st, flags);
}

ssize_t readlinkat_(int folder, const char* path, char* to, size_t size)
{
    SYSTEM(readlinkat);
    return g_call.fail_now(kReadlink) ? fail(EIO, ssize_t{-1}) : system(folder, path, to, size);
}

char* realpath_(const char* path, char* resolved)
{
    SYSTEM(realpath);
    return g_call.fail_now(kReadlink) ? fail<char*>(EIO, nullptr) : system(path, resolved);
}

int renameat_(int from_folder, const char* from, int to_folder, const char* to)
{
    SYSTEM(renameat);
    maybe_hold();
    return g_call.fail_now(kRename) ? fail(EIO, -1) : system(from_folder, from, to_folder, to);
}

int linkat_(int from_folder, const char* from, int to_folder, const char* to, int flags)
{
    SYSTEM(linkat);
    if (g_no_hard_links)
        return fail(EPERM, -1);
    maybe_hold();
    return g_call.fail_now(kLink) ? fail(EIO, -1) : system(from_folder, from, to_folder, to, flags);
}

int unlinkat_(int folder, const char* path, int flags)
{
    SYSTEM(unlinkat);
    return g_call.fail_now(kUnlink) ? fail(EIO, -1) : system(folder, path, flags);
}

int unlink_(const char* path)
{
    SYSTEM(unlink);
    return g_call.fail_now(kUnlink) ? fail(EIO, -1) : system(path);
}

int mkdir_(const char* path, mode_t mode)
{
    SYSTEM(mkdir);
    return g_call.fail_now(kMkdir) ? fail(EIO, -1) : system(path, mode);
}

DIR* opendir_(const char* path)
{
    SYSTEM(opendir);
    return g_call.fail_now(kOpendir) ? fail<DIR*>(EIO, nullptr) : system(path);
}

DIR* fdopendir_(int fd)
{
    SYSTEM(fdopendir);
    return g_call.fail_now(kOpendir) ? fail<DIR*>(EIO, nullptr) : system(fd);
}

char* getcwd_(char* to, size_t size)
{
    SYSTEM(getcwd);
    return g_call.fail_now(kGetcwd) ? fail<char*>(EIO, nullptr) : system(to, size);
}

// The entries that only some systems' tables have (posix_calls.h).
#if ORBELIN_POSIX_FALLOCATE
int posix_fallocate_(int fd, off_t at, off_t size)
{
    SYSTEM(posix_fallocate);
    return g_call.fail_now(kFallocate) ? ENOSPC : system(fd, at, size);
}
#endif
#if ORBELIN_LINUX_FAST_PATHS
int renameat2_(int from_folder, const char* from, int to_folder, const char* to, unsigned flags)
{
    SYSTEM(renameat2);
    maybe_hold();
    return g_call.fail_now(kRename) ? fail(EIO, -1) : system(from_folder, from, to_folder, to, flags);
}

std::FILE* fopen_(const char* path, const char* mode)
{
    SYSTEM(fopen);
    return g_call.fail_now(kOpen) ? fail<std::FILE*>(EIO, nullptr) : system(path, mode);
}

ssize_t getrandom_(void* to, size_t size, unsigned flags)
{
    SYSTEM(getrandom);
    return g_call.fail_now(kRandom) ? fail(ENOSYS, ssize_t{-1}) : system(to, size, flags);
}
#endif

void install()
{
#define REPLACE(name) replace_system_call<Call::name>(&name##_)
    REPLACE(open);
    REPLACE(openat);
    REPLACE(close);
    REPLACE(pread);
    REPLACE(write);
    REPLACE(pwrite);
    REPLACE(ftruncate);
    REPLACE(fsync);
    REPLACE(fchmod);
    REPLACE(fchown);
    REPLACE(flock);
    REPLACE(stat);
    REPLACE(lstat);
    REPLACE(fstat);
    REPLACE(fstatat);
    REPLACE(readlinkat);
    REPLACE(realpath);
    REPLACE(renameat);
    REPLACE(linkat);
    REPLACE(unlinkat);
    REPLACE(unlink);
    REPLACE(mkdir);
    REPLACE(opendir);
    REPLACE(fdopendir);
    REPLACE(getcwd);
#if ORBELIN_POSIX_FALLOCATE
    REPLACE(posix_fallocate);
#endif
#if ORBELIN_LINUX_FAST_PATHS
    REPLACE(renameat2);
    REPLACE(getrandom);
    REPLACE(fopen);
#endif
#undef REPLACE
}

#endif

const char* setting(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Reads the settings and installs the replacements, before main.
const bool g_installed = [] {
    if (const char* request = setting("ORBELIN_FAIL")) {
        const std::string_view text = request;
        const std::string_view family = text.substr(0, text.find(':'));
        bool known = false;
        for (int f = 0; f < kFamilyCount; ++f)
            if (family == kFamilies[f])
                g_call.family = f, known = true;
        for (const char* other : kPreloadFamilies)
            known = known || family == other;
        if (!known || text.find(':') == std::string_view::npos) {
            // A typo would otherwise pass as a family that is never called.
            std::fprintf(stderr, "seam_faults: ORBELIN_FAIL=%s names no family\n", request);
            std::_Exit(99);
        }
        g_call.nth = std::strtol(request + family.size() + 1, nullptr, 10);
    }
    if (const char* name = setting("ORBELIN_FAIL_FILE"))
        g_arm_name = name;
    if (const char* path = setting("ORBELIN_FAIL_REPORT"))
        g_report = path;
    if (const char* path = setting("ORBELIN_HOLD"))
        g_hold = path;
    g_no_tmpfile = setting("ORBELIN_NO_TMPFILE") != nullptr;
    g_no_hard_links = setting("ORBELIN_NO_HARD_LINKS") != nullptr;
    g_slow_write = setting("ORBELIN_SLOW_WRITE") != nullptr;
#ifndef _WIN32
    if (const char* victim = setting("ORBELIN_SWAP_TO"))
        g_swap_to = victim;
#endif
    install();
    std::atexit(report);
    return true;
}();

} // namespace
