// Preloaded into orbelin-data by in_place_kill_test: a slow disk. A write of more than 16 KiB
// to a regular file writes 16 KiB after a short pause, so that writing a few MB takes tens of
// milliseconds, as on a USB stick or a network drive, and a kill at a random moment of a save
// often lands in the middle of a write. The caller's write loop does the rest.
#include <dlfcn.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    using Write = ssize_t (*)(int, const void*, size_t);
    static const Write next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    constexpr size_t kPiece = 16 * 1024;
    struct stat st;
    if (size > kPiece && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const timespec pause{0, 200 * 1000};
        ::nanosleep(&pause, nullptr);
        size = kPiece;
    }
    return next(fd, data, size);
}
