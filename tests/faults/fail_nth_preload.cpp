// Preloaded into orbelin-data by the fault tests: fails the Nth call of one family of functions
// once the program has opened its data.js, and offers a few other bad days on request.
//
//   ORBELIN_FAIL=FAMILY:N      the Nth call of FAMILY after data.js is opened fails once (N = 0
//                              only counts); families: see kFamilies below. An allocation returns
//                              null (operator new then throws), a system call -1 with an errno
//                              that fits it (ENOSPC for what writes, EIO mostly), a thread start
//                              EAGAIN; the short-read and short-write families move half the bytes.
//   ORBELIN_FAIL_REPORT=FILE   at exit, "CALLS FAILED" there: the calls of FAMILY counted and
//                              whether the Nth was failed; tells a sweep where to stop.
//   ORBELIN_FAIL_FILE=NAME     the file name that arms the counting (default data.js).
//   ORBELIN_NO_TMPFILE=1       open(O_TMPFILE) fails with EOPNOTSUPP, as on a file system
//                              without unnamed files.
//   ORBELIN_NO_HARD_LINKS=1    link and linkat fail with EPERM at once, as on a file system
//                              without hard links (FAT, exFAT); ORBELIN_HOLD then holds a rename.
//   ORBELIN_SLOW_WRITE=1       a write or pwrite of more than 16 KiB to a regular file writes
//                              16 KiB after a short pause: a slow disk, so that kills land mid-save.
//   ORBELIN_HOLD=FILE          the first rename or link after data.js is opened waits while FILE
//                              exists, after creating FILE.held: a save paused with its temporary
//                              file whole.
//   ORBELIN_SWAP_TO=VICTIM     once data.js has been read to its end (or closed), data.js is
//                              replaced by a symbolic link to VICTIM: a swap between load and save.
//
// It is not sanitized and allocates nothing itself: it is loaded into setpriv as well, and its
// malloc serves the dynamic linker from a static buffer until the real one is found.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

namespace {

enum Family {
    kMalloc, kOpen, kRead, kWrite, kSync, kRename, kLink, kUnlink, kClose, kTruncate, kFallocate,
    kChmod, kChown, kMkstemp, kLock, kRandom, kStat, kReadlink, kMmap, kThread, kOpendir,
    kGetcwd, kShortRead, kShortWrite, kFamilyCount
};
// malloc: malloc calloc realloc reallocarray aligned_alloc posix_memalign memalign valloc
// open: open openat creat (and their 64 and fortified forms); read: read pread readv preadv;
// write: write pwrite writev pwritev; sync: fsync fdatasync sync_file_range syncfs;
// rename: rename renameat renameat2; link: link linkat symlink symlinkat; unlink: unlink
// unlinkat rmdir; close; truncate: ftruncate truncate; fallocate: posix_fallocate fallocate;
// chmod: fchmod fchmodat chmod; chown: fchown fchownat chown lchown; mkstemp: mkstemp
// mkostemp mkstemps mkostemps; lock: flock and fcntl's locks; random: getrandom getentropy;
// stat: stat fstat lstat fstatat statx; readlink: readlink readlinkat realpath; mmap: mmap
// madvise; thread: pthread_create; opendir: opendir fdopendir; getcwd. short-read and
// short-write do not fail the call: a read or write moves half the bytes asked, as the kernel
// may, and the caller has to go on.
constexpr const char* kFamilies[kFamilyCount] = {
    "malloc", "open", "read", "write", "sync", "rename", "link", "unlink", "close", "truncate",
    "fallocate", "chmod", "chown", "mkstemp", "lock", "random", "stat", "readlink", "mmap",
    "thread", "opendir", "getcwd", "short-read", "short-write"};

int g_family = -1;
long g_nth = 0;
std::atomic<long> g_calls{0};
std::atomic<int> g_failed{0};
std::atomic<bool> g_armed{false};
const char* g_arm_name = "data.js";
const char* g_report = nullptr;
bool g_no_tmpfile = false;
bool g_no_hard_links = false;
bool g_slow_write = false;
const char* g_hold = nullptr;
std::atomic<bool> g_held{false};
const char* g_swap_to = nullptr;
std::atomic<bool> g_swapped{false};
std::atomic<int> g_read_fd{-1};
std::atomic<long long> g_read_size{-1};
std::atomic<long long> g_read_bytes{0};
char g_data_path[4096];
// What open and creat pass for their folder: they take none, and no descriptor has this value.
constexpr int kNoFolder = AT_FDCWD + 1;

void* next(const char* name) { return ::dlsym(RTLD_NEXT, name); }

// The next definition of `name` (libc's), looked up once, as real_fn.
#define REAL(name, ...)                                                                            \
    using RealType = __VA_ARGS__;                                                                  \
    static RealType real_fn = nullptr;                                                             \
    if (!real_fn)                                                                                  \
        real_fn = reinterpret_cast<RealType>(next(name));

// True when this call is the one to fail. Only the chosen family counts, and only once armed.
bool fail_now(Family family)
{
    if (family != g_family || !g_armed.load(std::memory_order_relaxed))
        return false;
    const long n = g_calls.fetch_add(1) + 1;
    if (n != g_nth)
        return false;
    g_failed.store(1);
    return true;
}

const char* base_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

using Open = int (*)(const char*, int, ...);
using Rename = int (*)(const char*, const char*);
using Symlink = int (*)(const char*, const char*);
using Close = int (*)(int);
using Fstat = int (*)(int, struct stat*);

// data.js replaced by a symbolic link to the victim, in one rename over it.
void swap_in_link()
{
    if (!g_swap_to || g_swapped.exchange(true))
        return;
    REAL("symlink", Symlink);
    static Rename real_rename = reinterpret_cast<Rename>(next("rename"));
    char aside[4200];
    std::snprintf(aside, sizeof aside, "%s.swap", g_data_path);
    if (real_fn(g_swap_to, aside) == 0)
        real_rename(aside, g_data_path);
}

// Called after every open: remembers the first descriptor that reads data.js, whose end or
// close is the moment of the swap.
void opened(int dirfd, const char* path, int flags, int fd)
{
    if (!path || std::strcmp(base_name(path), g_arm_name) != 0)
        return;
    if (fd >= 0 && g_swap_to && !g_swapped.load() && g_read_fd.load() < 0
        && (flags & O_ACCMODE) != O_WRONLY && !(flags & O_PATH)) {
        if (path[0] == '/' || dirfd == AT_FDCWD || dirfd == kNoFolder) {
            std::snprintf(g_data_path, sizeof g_data_path, "%s", path);
        } else { // relative to a folder that the program holds open
            using Readlink = ssize_t (*)(const char*, char*, size_t);
            static Readlink real_readlink = reinterpret_cast<Readlink>(next("readlink"));
            char link[64], folder[4096];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
            const ssize_t n = real_readlink(link, folder, sizeof folder - 1);
            if (n <= 0)
                return;
            folder[n] = '\0';
            const int length = std::snprintf(g_data_path, sizeof g_data_path, "%s/%s", folder, path);
            if (length < 0 || static_cast<size_t>(length) >= sizeof g_data_path)
                return;
        }
        REAL("fstat", Fstat);
        struct stat st;
        if (real_fn(fd, &st) == 0)
            g_read_size.store(st.st_size);
        g_read_fd.store(fd);
    }
}

void arm(const char* path)
{
    if (path && !g_armed.load(std::memory_order_relaxed) && std::strcmp(base_name(path), g_arm_name) == 0)
        g_armed.store(true);
}

void after_read(int fd, ssize_t n)
{
    if (g_swap_to && fd == g_read_fd.load() && n >= 0) {
        const long long total = g_read_bytes.fetch_add(n) + n;
        if (n == 0 || total >= g_read_size.load())
            swap_in_link();
    }
}

// A rename or link that would put a temporary file in place: wait while the hold file exists.
void maybe_hold()
{
    if (!g_hold || !g_armed.load() || g_held.exchange(true))
        return;
    char held[4200];
    std::snprintf(held, sizeof held, "%s.held", g_hold);
    static Open real_open = reinterpret_cast<Open>(next("open"));
    static Close real_close = reinterpret_cast<Close>(next("close"));
    const int fd = real_open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0)
        real_close(fd);
    const timespec pause{0, 10 * 1000 * 1000};
    for (int i = 0; i < 6000 && ::access(g_hold, F_OK) == 0; ++i)
        ::nanosleep(&pause, nullptr);
}

template <class T> T fail(int error_number, T result)
{
    errno = error_number;
    return result;
}

bool is_regular(int fd)
{
    REAL("fstat", Fstat);
    struct stat st;
    return real_fn(fd, &st) == 0 && S_ISREG(st.st_mode);
}

size_t slowed(int fd, size_t size)
{
    constexpr size_t kPiece = 16 * 1024;
    if (!g_slow_write || size <= kPiece || !is_regular(fd))
        return size;
    const timespec pause{0, 200 * 1000};
    ::nanosleep(&pause, nullptr);
    return kPiece;
}

// Half of `size` when this is the call to cut short.
size_t shortened(Family family, size_t size) { return size > 1 && fail_now(family) ? size / 2 : size; }

__attribute__((constructor)) void configure()
{
    if (const char* request = std::getenv("ORBELIN_FAIL")) {
        const char* colon = std::strchr(request, ':');
        for (int f = 0; colon && f < kFamilyCount; ++f)
            if (std::strlen(kFamilies[f]) == static_cast<size_t>(colon - request)
                && std::strncmp(request, kFamilies[f], colon - request) == 0)
                g_family = f;
        if (colon)
            g_nth = std::strtol(colon + 1, nullptr, 10);
        if (g_family < 0) { // a typo would otherwise pass as a family that is never called
            std::fprintf(stderr, "fail_nth_preload: ORBELIN_FAIL=%s names no family\n", request);
            std::_Exit(99);
        }
    }
    if (const char* name = std::getenv("ORBELIN_FAIL_FILE"))
        g_arm_name = name;
    g_report = std::getenv("ORBELIN_FAIL_REPORT");
    g_no_tmpfile = std::getenv("ORBELIN_NO_TMPFILE") != nullptr;
    g_no_hard_links = std::getenv("ORBELIN_NO_HARD_LINKS") != nullptr;
    g_slow_write = std::getenv("ORBELIN_SLOW_WRITE") != nullptr;
    g_hold = std::getenv("ORBELIN_HOLD");
    g_swap_to = std::getenv("ORBELIN_SWAP_TO");
}

__attribute__((destructor)) void report()
{
    if (!g_report)
        return;
    static Open real_open = reinterpret_cast<Open>(next("open"));
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(next("write"));
    static Close real_close = reinterpret_cast<Close>(next("close"));
    const int fd = real_open(g_report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%ld %d\n", g_calls.load(), g_failed.load());
    (void)!real_write(fd, line, static_cast<size_t>(n));
    real_close(fd);
}

// The allocator. dlsym may allocate while the real functions are looked up: that memory comes
// from a static buffer, which free ignores.
alignas(64) char g_boot[64 * 1024];
std::atomic<size_t> g_boot_used{0};
using Malloc = void* (*)(size_t);
using Calloc = void* (*)(size_t, size_t);
using Realloc = void* (*)(void*, size_t);
using Free = void (*)(void*);
Malloc real_malloc = nullptr;
Calloc real_calloc = nullptr;
Realloc real_realloc = nullptr;
Free real_free = nullptr;
std::atomic<bool> g_resolving{false};

bool in_boot(const void* p)
{
    return p >= static_cast<const void*>(g_boot) && p < static_cast<const void*>(g_boot + sizeof g_boot);
}

void* boot_alloc(size_t size)
{
    size = (size + 63) & ~size_t{63};
    const size_t at = g_boot_used.fetch_add(size);
    return at + size <= sizeof g_boot ? g_boot + at : nullptr;
}

bool resolve_allocator()
{
    if (real_free)
        return true;
    if (g_resolving.exchange(true))
        return false;
    real_malloc = reinterpret_cast<Malloc>(next("malloc"));
    real_calloc = reinterpret_cast<Calloc>(next("calloc"));
    real_realloc = reinterpret_cast<Realloc>(next("realloc"));
    real_free = reinterpret_cast<Free>(next("free"));
    return real_free != nullptr;
}

int open_mode(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, int) : 0;
}

bool refuse_tmpfile(int flags) { return g_no_tmpfile && (flags & O_TMPFILE) == O_TMPFILE; }

int open_error(int flags) { return flags & (O_CREAT | O_TMPFILE) ? ENOSPC : EIO; }

int do_open(const char* symbol, int dirfd, const char* path, int flags, int mode)
{
    arm(path);
    if (refuse_tmpfile(flags))
        return fail(EOPNOTSUPP, -1);
    if (fail_now(kOpen))
        return fail(open_error(flags), -1);
    int fd;
    if (dirfd == kNoFolder) {
        REAL(symbol, Open);
        fd = real_fn(path, flags, mode);
    } else {
        using OpenAt = int (*)(int, const char*, int, ...);
        static OpenAt real_openat = nullptr, real_openat64 = nullptr;
        OpenAt& real = std::strcmp(symbol, "openat") == 0 ? real_openat : real_openat64;
        if (!real)
            real = reinterpret_cast<OpenAt>(next(symbol));
        fd = real(dirfd, path, flags, mode);
    }
    opened(dirfd, path, flags, fd);
    return fd;
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    if (!real_malloc && !resolve_allocator())
        return boot_alloc(size);
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    if (!real_calloc && !resolve_allocator())
        return boot_alloc(count * size); // static memory starts zeroed
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
    if (in_boot(p)) {
        void* moved = malloc(size);
        if (moved)
            std::memcpy(moved, p, std::min<size_t>(size, g_boot + sizeof g_boot - static_cast<char*>(p)));
        return moved;
    }
    if (!real_realloc && !resolve_allocator())
        return boot_alloc(size);
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_realloc(p, size);
}

void* reallocarray(void* p, size_t count, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(count, size, &total))
        return fail<void*>(ENOMEM, nullptr);
    return realloc(p, total);
}

void free(void* p)
{
    if (!p || in_boot(p))
        return;
    if (!real_free)
        resolve_allocator();
    real_free(p);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    REAL("aligned_alloc", void* (*)(size_t, size_t));
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_fn(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    REAL("memalign", void* (*)(size_t, size_t));
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_fn(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    REAL("posix_memalign", int (*)(void**, size_t, size_t));
    if (fail_now(kMalloc))
        return ENOMEM;
    return real_fn(out, alignment, size);
}

void* valloc(size_t size)
{
    REAL("valloc", void* (*)(size_t));
    if (fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_fn(size);
}

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int mode = open_mode(flags, args);
    va_end(args);
    return do_open("open", kNoFolder, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int mode = open_mode(flags, args);
    va_end(args);
    return do_open("open64", kNoFolder, path, flags, mode);
}

int __open_2(const char* path, int flags) { return do_open("open", kNoFolder, path, flags, 0); }
int __open64_2(const char* path, int flags) { return do_open("open64", kNoFolder, path, flags, 0); }

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int mode = open_mode(flags, args);
    va_end(args);
    return do_open("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int mode = open_mode(flags, args);
    va_end(args);
    return do_open("openat64", dirfd, path, flags, mode);
}

int __openat_2(int dirfd, const char* path, int flags) { return do_open("openat", dirfd, path, flags, 0); }
int __openat64_2(int dirfd, const char* path, int flags) { return do_open("openat64", dirfd, path, flags, 0); }

int creat(const char* path, mode_t mode)
{
    return do_open("open", kNoFolder, path, O_CREAT | O_WRONLY | O_TRUNC, static_cast<int>(mode));
}

int creat64(const char* path, mode_t mode) { return creat(path, mode); }

ssize_t read(int fd, void* data, size_t size)
{
    REAL("read", ssize_t (*)(int, void*, size_t));
    if (fail_now(kRead))
        return fail(EIO, ssize_t{-1});
    const ssize_t n = real_fn(fd, data, shortened(kShortRead, size));
    after_read(fd, n);
    return n;
}

ssize_t pread(int fd, void* data, size_t size, off_t at)
{
    REAL("pread", ssize_t (*)(int, void*, size_t, off_t));
    if (fail_now(kRead))
        return fail(EIO, ssize_t{-1});
    const ssize_t n = real_fn(fd, data, shortened(kShortRead, size), at);
    after_read(fd, n);
    return n;
}

ssize_t pread64(int fd, void* data, size_t size, off_t at) { return pread(fd, data, size, at); }

ssize_t readv(int fd, const iovec* parts, int count)
{
    REAL("readv", ssize_t (*)(int, const iovec*, int));
    if (fail_now(kRead))
        return fail(EIO, ssize_t{-1});
    const ssize_t n = real_fn(fd, parts, count);
    after_read(fd, n);
    return n;
}

ssize_t preadv(int fd, const iovec* parts, int count, off_t at)
{
    REAL("preadv", ssize_t (*)(int, const iovec*, int, off_t));
    if (fail_now(kRead))
        return fail(EIO, ssize_t{-1});
    const ssize_t n = real_fn(fd, parts, count, at);
    after_read(fd, n);
    return n;
}

ssize_t write(int fd, const void* data, size_t size)
{
    REAL("write", ssize_t (*)(int, const void*, size_t));
    if (fail_now(kWrite))
        return fail(ENOSPC, ssize_t{-1});
    return real_fn(fd, data, shortened(kShortWrite, slowed(fd, size)));
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at)
{
    REAL("pwrite", ssize_t (*)(int, const void*, size_t, off_t));
    if (fail_now(kWrite))
        return fail(ENOSPC, ssize_t{-1});
    return real_fn(fd, data, shortened(kShortWrite, slowed(fd, size)), at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) { return pwrite(fd, data, size, at); }

ssize_t writev(int fd, const iovec* parts, int count)
{
    REAL("writev", ssize_t (*)(int, const iovec*, int));
    if (fail_now(kWrite))
        return fail(ENOSPC, ssize_t{-1});
    return real_fn(fd, parts, count);
}

ssize_t pwritev(int fd, const iovec* parts, int count, off_t at)
{
    REAL("pwritev", ssize_t (*)(int, const iovec*, int, off_t));
    if (fail_now(kWrite))
        return fail(ENOSPC, ssize_t{-1});
    return real_fn(fd, parts, count, at);
}

int fsync(int fd)
{
    REAL("fsync", int (*)(int));
    return fail_now(kSync) ? fail(EIO, -1) : real_fn(fd);
}

int fdatasync(int fd)
{
    REAL("fdatasync", int (*)(int));
    return fail_now(kSync) ? fail(EIO, -1) : real_fn(fd);
}

int syncfs(int fd)
{
    REAL("syncfs", int (*)(int));
    return fail_now(kSync) ? fail(EIO, -1) : real_fn(fd);
}

int sync_file_range(int fd, off64_t at, off64_t size, unsigned int flags)
{
    REAL("sync_file_range", int (*)(int, off64_t, off64_t, unsigned int));
    return fail_now(kSync) ? fail(EIO, -1) : real_fn(fd, at, size, flags);
}

int rename(const char* from, const char* to)
{
    REAL("rename", Rename);
    maybe_hold();
    return fail_now(kRename) ? fail(EIO, -1) : real_fn(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to)
{
    REAL("renameat", int (*)(int, const char*, int, const char*));
    maybe_hold();
    return fail_now(kRename) ? fail(EIO, -1) : real_fn(from_dir, from, to_dir, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags)
{
    REAL("renameat2", int (*)(int, const char*, int, const char*, unsigned int));
    maybe_hold();
    return fail_now(kRename) ? fail(EIO, -1) : real_fn(from_dir, from, to_dir, to, flags);
}

int link(const char* from, const char* to)
{
    REAL("link", int (*)(const char*, const char*));
    if (g_no_hard_links)
        return fail(EPERM, -1);
    maybe_hold();
    return fail_now(kLink) ? fail(EIO, -1) : real_fn(from, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags)
{
    REAL("linkat", int (*)(int, const char*, int, const char*, int));
    if (g_no_hard_links)
        return fail(EPERM, -1);
    maybe_hold();
    return fail_now(kLink) ? fail(EIO, -1) : real_fn(from_dir, from, to_dir, to, flags);
}

int symlink(const char* to, const char* at)
{
    REAL("symlink", Symlink);
    return fail_now(kLink) ? fail(EIO, -1) : real_fn(to, at);
}

int symlinkat(const char* to, int dir, const char* at)
{
    REAL("symlinkat", int (*)(const char*, int, const char*));
    return fail_now(kLink) ? fail(EIO, -1) : real_fn(to, dir, at);
}

int unlink(const char* path)
{
    REAL("unlink", int (*)(const char*));
    return fail_now(kUnlink) ? fail(EIO, -1) : real_fn(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    REAL("unlinkat", int (*)(int, const char*, int));
    return fail_now(kUnlink) ? fail(EIO, -1) : real_fn(dir, path, flags);
}

int rmdir(const char* path)
{
    REAL("rmdir", int (*)(const char*));
    return fail_now(kUnlink) ? fail(EIO, -1) : real_fn(path);
}

// Linux frees the descriptor even when close reports an error: so does this one.
int close(int fd)
{
    REAL("close", Close);
    if (g_swap_to && fd == g_read_fd.load())
        swap_in_link();
    const int result = real_fn(fd);
    return fail_now(kClose) ? fail(EIO, -1) : result;
}

int ftruncate(int fd, off_t size)
{
    REAL("ftruncate", int (*)(int, off_t));
    return fail_now(kTruncate) ? fail(EIO, -1) : real_fn(fd, size);
}

int ftruncate64(int fd, off_t size) { return ftruncate(fd, size); }

int truncate(const char* path, off_t size)
{
    REAL("truncate", int (*)(const char*, off_t));
    return fail_now(kTruncate) ? fail(EIO, -1) : real_fn(path, size);
}

int posix_fallocate(int fd, off_t at, off_t size)
{
    REAL("posix_fallocate", int (*)(int, off_t, off_t));
    return fail_now(kFallocate) ? ENOSPC : real_fn(fd, at, size);
}

int posix_fallocate64(int fd, off_t at, off_t size) { return posix_fallocate(fd, at, size); }

int fallocate(int fd, int mode, off_t at, off_t size)
{
    REAL("fallocate", int (*)(int, int, off_t, off_t));
    return fail_now(kFallocate) ? fail(ENOSPC, -1) : real_fn(fd, mode, at, size);
}

int fallocate64(int fd, int mode, off_t at, off_t size) { return fallocate(fd, mode, at, size); }

int fchmod(int fd, mode_t mode)
{
    REAL("fchmod", int (*)(int, mode_t));
    return fail_now(kChmod) ? fail(EIO, -1) : real_fn(fd, mode);
}

int fchmodat(int dir, const char* path, mode_t mode, int flags)
{
    REAL("fchmodat", int (*)(int, const char*, mode_t, int));
    return fail_now(kChmod) ? fail(EIO, -1) : real_fn(dir, path, mode, flags);
}

int chmod(const char* path, mode_t mode)
{
    REAL("chmod", int (*)(const char*, mode_t));
    return fail_now(kChmod) ? fail(EIO, -1) : real_fn(path, mode);
}

int fchown(int fd, uid_t user, gid_t group)
{
    REAL("fchown", int (*)(int, uid_t, gid_t));
    return fail_now(kChown) ? fail(EIO, -1) : real_fn(fd, user, group);
}

int fchownat(int dir, const char* path, uid_t user, gid_t group, int flags)
{
    REAL("fchownat", int (*)(int, const char*, uid_t, gid_t, int));
    return fail_now(kChown) ? fail(EIO, -1) : real_fn(dir, path, user, group, flags);
}

int chown(const char* path, uid_t user, gid_t group)
{
    REAL("chown", int (*)(const char*, uid_t, gid_t));
    return fail_now(kChown) ? fail(EIO, -1) : real_fn(path, user, group);
}

int mkstemp(char* name)
{
    REAL("mkstemp", int (*)(char*));
    return fail_now(kMkstemp) ? fail(ENOSPC, -1) : real_fn(name);
}

int mkostemp(char* name, int flags)
{
    REAL("mkostemp", int (*)(char*, int));
    return fail_now(kMkstemp) ? fail(ENOSPC, -1) : real_fn(name, flags);
}

int mkstemps(char* name, int suffix)
{
    REAL("mkstemps", int (*)(char*, int));
    return fail_now(kMkstemp) ? fail(ENOSPC, -1) : real_fn(name, suffix);
}

int mkostemps(char* name, int suffix, int flags)
{
    REAL("mkostemps", int (*)(char*, int, int));
    return fail_now(kMkstemp) ? fail(ENOSPC, -1) : real_fn(name, suffix, flags);
}

int flock(int fd, int operation)
{
    REAL("flock", int (*)(int, int));
    return fail_now(kLock) ? fail(EIO, -1) : real_fn(fd, operation);
}

// Only the commands that take or test a lock can fail; the third argument is an int or a
// pointer, passed on as a pointer-sized word.
int fcntl(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    REAL("fcntl", int (*)(int, int, ...));
    const bool locks = command == F_SETLK || command == F_SETLKW || command == F_GETLK
                       || command == F_OFD_SETLK || command == F_OFD_SETLKW || command == F_OFD_GETLK;
    if (locks && fail_now(kLock))
        return fail(EIO, -1);
    return real_fn(fd, command, argument);
}

int fcntl64(int fd, int command, ...)
{
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    return fcntl(fd, command, argument);
}

ssize_t getrandom(void* data, size_t size, unsigned int flags)
{
    REAL("getrandom", ssize_t (*)(void*, size_t, unsigned int));
    return fail_now(kRandom) ? fail(ENOSYS, ssize_t{-1}) : real_fn(data, size, flags);
}

int getentropy(void* data, size_t size)
{
    REAL("getentropy", int (*)(void*, size_t));
    return fail_now(kRandom) ? fail(ENOSYS, -1) : real_fn(data, size);
}

int stat(const char* path, struct stat* st)
{
    REAL("stat", int (*)(const char*, struct stat*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(path, st);
}

int lstat(const char* path, struct stat* st)
{
    REAL("lstat", int (*)(const char*, struct stat*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(path, st);
}

int fstat(int fd, struct stat* st)
{
    REAL("fstat", Fstat);
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(fd, st);
}

int fstatat(int dir, const char* path, struct stat* st, int flags)
{
    REAL("fstatat", int (*)(int, const char*, struct stat*, int));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(dir, path, st, flags);
}

int stat64(const char* path, struct stat64* st)
{
    REAL("stat64", int (*)(const char*, struct stat64*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(path, st);
}

int lstat64(const char* path, struct stat64* st)
{
    REAL("lstat64", int (*)(const char*, struct stat64*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(path, st);
}

int fstat64(int fd, struct stat64* st)
{
    REAL("fstat64", int (*)(int, struct stat64*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(fd, st);
}

int fstatat64(int dir, const char* path, struct stat64* st, int flags)
{
    REAL("fstatat64", int (*)(int, const char*, struct stat64*, int));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(dir, path, st, flags);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* st)
{
    REAL("statx", int (*)(int, const char*, int, unsigned int, struct statx*));
    return fail_now(kStat) ? fail(EIO, -1) : real_fn(dir, path, flags, mask, st);
}

ssize_t readlink(const char* path, char* to, size_t size)
{
    REAL("readlink", ssize_t (*)(const char*, char*, size_t));
    return fail_now(kReadlink) ? fail(EIO, ssize_t{-1}) : real_fn(path, to, size);
}

ssize_t readlinkat(int dir, const char* path, char* to, size_t size)
{
    REAL("readlinkat", ssize_t (*)(int, const char*, char*, size_t));
    return fail_now(kReadlink) ? fail(EIO, ssize_t{-1}) : real_fn(dir, path, to, size);
}

char* realpath(const char* path, char* resolved)
{
    REAL("realpath", char* (*)(const char*, char*));
    return fail_now(kReadlink) ? fail<char*>(EIO, nullptr) : real_fn(path, resolved);
}

void* mmap(void* at, size_t size, int protection, int flags, int fd, off_t offset)
{
    REAL("mmap", void* (*)(void*, size_t, int, int, int, off_t));
    return fail_now(kMmap) ? fail(ENOMEM, MAP_FAILED) : real_fn(at, size, protection, flags, fd, offset);
}

void* mmap64(void* at, size_t size, int protection, int flags, int fd, off_t offset)
{
    return mmap(at, size, protection, flags, fd, offset);
}

int madvise(void* at, size_t size, int advice)
{
    REAL("madvise", int (*)(void*, size_t, int));
    return fail_now(kMmap) ? fail(EINVAL, -1) : real_fn(at, size, advice);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    REAL("pthread_create", int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*));
    return fail_now(kThread) ? EAGAIN : real_fn(thread, attributes, start, argument);
}

DIR* opendir(const char* path)
{
    REAL("opendir", DIR* (*)(const char*));
    return fail_now(kOpendir) ? fail<DIR*>(EIO, nullptr) : real_fn(path);
}

DIR* fdopendir(int fd)
{
    REAL("fdopendir", DIR* (*)(int));
    return fail_now(kOpendir) ? fail<DIR*>(EIO, nullptr) : real_fn(fd);
}

char* getcwd(char* to, size_t size)
{
    REAL("getcwd", char* (*)(char*, size_t));
    return fail_now(kGetcwd) ? fail<char*>(EIO, nullptr) : real_fn(to, size);
}

} // extern "C"
