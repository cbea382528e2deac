// The memory of memory.h on Windows, which refuses an allocation past its commit limit at
// once rather than later: the headroom is what that limit and the address space leave.
#include "memory.h"

#include <algorithm>
#include <limits>
#include <new>
#include <windows.h>

namespace orbelin::platform {

std::uint64_t memory_headroom()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return std::numeric_limits<std::uint64_t>::max();
    return std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
}

LargeMemory allocate_large(std::size_t size)
{
    LargeMemory block(static_cast<char*>(std::malloc(size ? size : 1)));
    if (!block)
        throw std::bad_alloc();
    return block;
}

} // namespace orbelin::platform
