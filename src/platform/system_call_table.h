// The table behind system_calls.h, for the backends that fill it (posix_calls.h,
// win32_calls.h) and call through it, and for the tests that replace its entries.
#pragma once

#include <cstddef>

namespace orbelin::platform {

// A call of any type, as the table keeps it: cast back to its entry's type before calling.
using SystemCall = void (*)();

struct SystemCallEntry {
    SystemCall current;
    SystemCall original;
};

namespace os {
// The backend's table, in the order of its list; filled at its first use, so that a test's
// replacements may be installed before main.
SystemCallEntry* entries();
} // namespace os

// The type of each call of the backend's list (Type), by its enumerator of Call.
template <auto call> struct SystemCallType;

// Points the entry of `call` at `replacement`, or back at the system's own function for null.
// The replacement has the call's type: a fake of another type does not compile.
template <auto call> void replace_system_call(typename SystemCallType<call>::Type replacement)
{
    SystemCallEntry& entry = os::entries()[static_cast<std::size_t>(call)];
    entry.current = replacement ? reinterpret_cast<SystemCall>(replacement) : entry.original;
}

// The system's own function of `call`, for a replacement that passes the call on.
template <auto call> typename SystemCallType<call>::Type original_system_call()
{
    return reinterpret_cast<typename SystemCallType<call>::Type>(os::entries()[static_cast<std::size_t>(call)].original);
}

// Every entry back to the system's own function.
void restore_system_calls();

} // namespace orbelin::platform

// What a backend's list X(name, type, original) gives: `enum class Call` with an enumerator
// per call (ORBELIN_CALL_NAME), its type (ORBELIN_CALL_TYPE), and a function `os::name` that
// calls the entry's current function with that type (ORBELIN_CALL_FORWARD).
#define ORBELIN_CALL_NAME(name, type, original) name,
#define ORBELIN_CALL_TYPE(name, type, original)                                                    \
    template <> struct SystemCallType<Call::name> {                                                \
        using Type = type;                                                                         \
    };
#define ORBELIN_CALL_FORWARD(name, type, original)                                                 \
    template <class... Args> inline auto name(Args... args)                                        \
    {                                                                                              \
        return reinterpret_cast<type>(entries()[static_cast<std::size_t>(Call::name)].current)(args...); \
    }
#define ORBELIN_CALL_ENTRY(name, type, original)                                                   \
    {reinterpret_cast<::orbelin::platform::SystemCall>(static_cast<type>(original)),               \
     reinterpret_cast<::orbelin::platform::SystemCall>(static_cast<type>(original))},

// The declarations of a backend's list, in its *_calls.h.
#define ORBELIN_DECLARE_CALLS(LIST)                                                                \
    namespace orbelin::platform {                                                                  \
    enum class Call : unsigned { LIST(ORBELIN_CALL_NAME) };                                        \
    LIST(ORBELIN_CALL_TYPE)                                                                        \
    namespace os {                                                                                 \
    LIST(ORBELIN_CALL_FORWARD)                                                                     \
    }                                                                                              \
    }

// Defines a backend's table from its list: the one line of a backend's *_calls.cpp.
#define ORBELIN_CALL_ONE(name, type, original) +1
#define ORBELIN_DEFINE_CALL_TABLE(LIST)                                                            \
    namespace orbelin::platform {                                                                  \
    SystemCallEntry* os::entries()                                                                 \
    {                                                                                              \
        static SystemCallEntry table[] = {LIST(ORBELIN_CALL_ENTRY)};                               \
        return table;                                                                              \
    }                                                                                              \
    void restore_system_calls()                                                                    \
    {                                                                                              \
        SystemCallEntry* table = os::entries();                                                    \
        for (std::size_t i = 0; i < 0 LIST(ORBELIN_CALL_ONE); ++i)                                 \
            table[i].current = table[i].original;                                                  \
    }                                                                                              \
    }
