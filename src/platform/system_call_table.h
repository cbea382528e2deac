// The table behind system_calls.h, for the backends that fill it (posix_calls.cpp,
// win32_calls.cpp) and call through it.
#pragma once

#include "system_calls.h"

#include <cstddef>

namespace orbelin::platform {

struct SystemCallEntry {
    const char* name;
    SystemCall current;
    SystemCall original;
};

struct SystemCallTable {
    SystemCallEntry* entries;
    std::size_t size;
};

// Filled at its first use, so that a test's replacements may be installed before main.
SystemCallTable system_call_table();

} // namespace orbelin::platform

// The declarations of a backend's calls from its list X(name, type, original): an index each,
// and a function `os::name` that calls the entry's current function with the entry's type.
#define ORBELIN_CALL_INDEX(name, type, original) name##_index,
#define ORBELIN_CALL_FORWARD(name, type, original)                                                 \
    template <class... Args> inline auto name(Args... args)                                        \
    {                                                                                              \
        return reinterpret_cast<type>(entries()[name##_index].current)(args...);                   \
    }
#define ORBELIN_CALL_ENTRY(name, type, original)                                                   \
    {#name, reinterpret_cast<::orbelin::platform::SystemCall>(static_cast<type>(original)),        \
     reinterpret_cast<::orbelin::platform::SystemCall>(static_cast<type>(original))},

// Defines a backend's table from its list, and system_call_table() over it: the one line of a
// backend's *_calls.cpp.
#define ORBELIN_DEFINE_CALL_TABLE(LIST)                                                            \
    namespace orbelin::platform {                                                                  \
    namespace os {                                                                                 \
    SystemCallEntry* entries()                                                                     \
    {                                                                                              \
        static SystemCallEntry table[] = {LIST(ORBELIN_CALL_ENTRY)};                               \
        static_assert(sizeof table / sizeof table[0] == call_count);                               \
        return table;                                                                              \
    }                                                                                              \
    }                                                                                              \
    SystemCallTable system_call_table() { return {os::entries(), os::call_count}; }               \
    }
