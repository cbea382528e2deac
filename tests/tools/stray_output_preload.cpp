// Preloaded into orbelin-data by orbelin_data_test: a line written to standard output and
// standard error before every fsync, as a library's stray warning in the middle of a save
// would be. Where a standard stream was closed at the start, that line must not reach a file
// that the save writes.
#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync next = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    constexpr char kStray[] = "verdwaalde regel\n";
    for (int stream = 1; stream <= 2; ++stream)
        if (::write(stream, kStray, sizeof kStray - 1) < 0) {
            // closed or not for writing: nothing landed anywhere
        }
    return next(fd);
}
