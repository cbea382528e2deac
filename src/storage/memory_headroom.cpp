#include "memory_headroom.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/resource.h>

namespace orbelin {

namespace {

constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

// The value in kB of the line "`name`: N kB" in a /proc file, in bytes.
std::uint64_t proc_field(const char* file, const char* name)
{
    std::FILE* in = std::fopen(file, "re");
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

// What the limit `resource` leaves when `used` bytes count against it.
std::uint64_t left_under(int resource, std::uint64_t used)
{
    struct rlimit limit;
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || used == kUnknown)
        return kUnknown;
    const auto cap = static_cast<std::uint64_t>(limit.rlim_cur);
    return cap > used ? cap - used : 0;
}

} // namespace

std::uint64_t memory_headroom()
{
    return std::min({proc_field("/proc/meminfo", "MemAvailable"),
                     left_under(RLIMIT_AS, proc_field("/proc/self/status", "VmSize")),
                     left_under(RLIMIT_DATA, proc_field("/proc/self/status", "VmData"))});
}

} // namespace orbelin
