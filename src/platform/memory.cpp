#include "memory.h"

#include "fast_paths.h"
#include "posix_calls.h"
#include "speed_thresholds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#if ORBELIN_LINUX_FAST_PATHS
#include <sys/mman.h>
#endif

namespace orbelin::platform {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// What the limit `resource` leaves when `used` bytes count against it.
std::uint64_t left_under(int resource, std::uint64_t used)
{
    struct rlimit limit;
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used == kUnknown)
        return kUnknown;
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

#if ORBELIN_LINUX_FAST_PATHS
// The value in kB of the line "`name`: N kB" in a /proc file, in bytes.
std::uint64_t proc_field(const char* file, const char* name)
{
    std::FILE* in = os::fopen(file, "re");
    if (!in)
        return kUnknown;
    char line[256];
    std::uint64_t result = kUnknown;
    const std::size_t length = std::strlen(name);
    while (std::fgets(line, sizeof line, in)) {
        unsigned long long kb;
        if (std::strncmp(line, name, length) == 0 && line[length] == ':'
            && std::sscanf(line + length + 1, "%llu", &kb) == 1) {
            result = static_cast<std::uint64_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(in);
    return result;
}

#endif

// POSIX tells neither the memory available nor what this process uses: the memory the machine
// has and the limits themselves are the bound.
std::uint64_t portable_headroom()
{
    std::uint64_t machine = kUnknown;
#ifdef _SC_PHYS_PAGES
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && page > 0)
        machine = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
#endif
#ifdef RLIMIT_AS
    const std::uint64_t address_space = left_under(RLIMIT_AS, 0);
#else
    const std::uint64_t address_space = kUnknown; // OpenBSD limits the data segment alone
#endif
    return std::min({machine, address_space, left_under(RLIMIT_DATA, 0)});
}

} // namespace

#if ORBELIN_LINUX_FAST_PATHS
std::uint64_t memory_headroom()
{
    const std::uint64_t available = proc_field("/proc/meminfo", "MemAvailable");
    const std::uint64_t size = proc_field("/proc/self/status", "VmSize");
    const std::uint64_t data = proc_field("/proc/self/status", "VmData");
    // Without /proc (a chroot, a container) the portable bound stands in.
    if (available == kUnknown || size == kUnknown || data == kUnknown)
        return portable_headroom();
    return std::min({available, left_under(RLIMIT_AS, size), left_under(RLIMIT_DATA, data)});
}
#else
std::uint64_t memory_headroom()
{
    return portable_headroom();
}
#endif

LargeMemory allocate_large(std::size_t size)
{
#if ORBELIN_LINUX_FAST_PATHS
    // Smaller blocks are left to malloc: huge pages would round them up for nothing.
    if (size >= kHugePagesFrom) {
        if (size > SIZE_MAX - kHugePage)
            throw std::bad_alloc();
        const std::size_t rounded = (size + kHugePage - 1) & ~(kHugePage - 1);
        LargeMemory block(static_cast<char*>(std::aligned_alloc(kHugePage, rounded)));
        if (!block)
            throw std::bad_alloc();
        // Only advice: where the kernel has no huge pages to give, 4 KiB pages serve as before.
        ::madvise(block.get(), rounded, MADV_HUGEPAGE);
        return block;
    }
#endif
    LargeMemory block(static_cast<char*>(std::malloc(size ? size : 1)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace orbelin::platform
