// Preloaded into orbelin-data-faults by the fault tests: fails the Nth allocation, memory
// mapping or thread start once the program has opened its data.js. The program's own system
// calls for files and folders are failed through its table of them (seam_faults.cpp, with the
// same settings); this library keeps what that table does not reach, the C and C++ runtime's
// calls made from inside other functions.
//
//   ORBELIN_FAIL=FAMILY:N      the Nth call of FAMILY after data.js is opened fails once (N = 0
//                              only counts); families: malloc (malloc calloc realloc
//                              reallocarray aligned_alloc posix_memalign memalign valloc: null,
//                              so that operator new throws), mmap (mmap madvise), thread
//                              (pthread_create: EAGAIN). Other families are seam_faults.cpp's.
//   ORBELIN_FAIL_REPORT=FILE   at exit, "CALLS FAILED" there: the calls of FAMILY counted and
//                              whether the Nth was failed; tells a sweep where to stop.
//   ORBELIN_FAIL_FILE=NAME     the file name that arms the counting (default data.js).
//
// It is not sanitized and allocates nothing itself: it is loaded into setpriv as well, and its
// malloc serves the dynamic linker from a static buffer until the real one is found.
#include "nth_call.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

enum Family { kMalloc, kMmap, kThread, kFamilyCount };
constexpr const char* kFamilies[kFamilyCount] = {"malloc", "mmap", "thread"};

orbelin::test::NthCall g_call;
const char* g_arm_name = "data.js";
const char* g_report = nullptr;
// What open and creat pass for their folder: they take none, and no descriptor has this value.
constexpr int kNoFolder = AT_FDCWD + 1;

void* next(const char* name) { return ::dlsym(RTLD_NEXT, name); }

// The next definition of `name` (libc's), looked up once, as real_fn.
#define REAL(name, ...)                                                                            \
    using RealType = __VA_ARGS__;                                                                  \
    static RealType real_fn = nullptr;                                                             \
    if (!real_fn)                                                                                  \
        real_fn = reinterpret_cast<RealType>(next(name));

const char* base_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

using Open = int (*)(const char*, int, ...);
using Close = int (*)(int);

void arm(const char* path)
{
    if (path && !g_call.armed.load(std::memory_order_relaxed) && std::strcmp(base_name(path), g_arm_name) == 0)
        g_call.armed.store(true);
}

template <class T> T fail(int error_number, T result)
{
    errno = error_number;
    return result;
}

__attribute__((constructor)) void configure()
{
    if (const char* request = std::getenv("ORBELIN_FAIL")) {
        const char* colon = std::strchr(request, ':');
        for (int f = 0; colon && f < kFamilyCount; ++f)
            if (std::strlen(kFamilies[f]) == static_cast<size_t>(colon - request)
                && std::strncmp(request, kFamilies[f], colon - request) == 0)
                g_call.family = f;
        if (colon)
            g_call.nth = std::strtol(colon + 1, nullptr, 10);
    }
    if (const char* name = std::getenv("ORBELIN_FAIL_FILE"))
        g_arm_name = name;
    g_report = std::getenv("ORBELIN_FAIL_REPORT");
}

// Only for a family of its own: the other families are reported by seam_faults.cpp.
__attribute__((destructor)) void report()
{
    if (!g_report || g_call.family < 0)
        return;
    static Open real_open = reinterpret_cast<Open>(next("open"));
    using Write = ssize_t (*)(int, const void*, size_t);
    static Write real_write = reinterpret_cast<Write>(next("write"));
    static Close real_close = reinterpret_cast<Close>(next("close"));
    const int fd = real_open(g_report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%ld %d\n", g_call.calls.load(), g_call.failed.load());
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

// Every open only arms the counting, at data.js.
int do_open(const char* symbol, int dirfd, const char* path, int flags, int mode)
{
    arm(path);
    if (dirfd == kNoFolder) {
        REAL(symbol, Open);
        return real_fn(path, flags, mode);
    }
    using OpenAt = int (*)(int, const char*, int, ...);
    static OpenAt real_openat = nullptr, real_openat64 = nullptr;
    OpenAt& real = std::strcmp(symbol, "openat") == 0 ? real_openat : real_openat64;
    if (!real)
        real = reinterpret_cast<OpenAt>(next(symbol));
    return real(dirfd, path, flags, mode);
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    if (!real_malloc && !resolve_allocator())
        return boot_alloc(size);
    if (g_call.fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    if (!real_calloc && !resolve_allocator())
        return boot_alloc(count * size); // static memory starts zeroed
    if (g_call.fail_now(kMalloc))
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
    if (g_call.fail_now(kMalloc))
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
    if (g_call.fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_fn(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    REAL("memalign", void* (*)(size_t, size_t));
    if (g_call.fail_now(kMalloc))
        return fail<void*>(ENOMEM, nullptr);
    return real_fn(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    REAL("posix_memalign", int (*)(void**, size_t, size_t));
    if (g_call.fail_now(kMalloc))
        return ENOMEM;
    return real_fn(out, alignment, size);
}

void* valloc(size_t size)
{
    REAL("valloc", void* (*)(size_t));
    if (g_call.fail_now(kMalloc))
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

void* mmap(void* at, size_t size, int protection, int flags, int fd, off_t offset)
{
    REAL("mmap", void* (*)(void*, size_t, int, int, int, off_t));
    return g_call.fail_now(kMmap) ? fail(ENOMEM, MAP_FAILED) : real_fn(at, size, protection, flags, fd, offset);
}

void* mmap64(void* at, size_t size, int protection, int flags, int fd, off_t offset)
{
    return mmap(at, size, protection, flags, fd, offset);
}

int madvise(void* at, size_t size, int advice)
{
    REAL("madvise", int (*)(void*, size_t, int));
    return g_call.fail_now(kMmap) ? fail(EINVAL, -1) : real_fn(at, size, advice);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    REAL("pthread_create", int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*));
    return g_call.fail_now(kThread) ? EAGAIN : real_fn(thread, attributes, start, argument);
}

} // extern "C"
