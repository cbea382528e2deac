// The system calls that the platform layer makes for files and folders, each through an entry
// of one table that a test may change: a replacement can fail a call, cut it short or pass it
// on to the system's own function. Production code never changes the table; each call costs
// one indirect jump. The calls and their types are listed in posix_calls.h and win32_calls.h.
#pragma once

#include <string_view>

namespace orbelin::platform {

// A call of any type: cast back to the type of its entry before calling.
using SystemCall = void (*)();

// Points the entry `name` ("openat", "WriteFile", ...) at `replacement`, which must have the
// entry's type. False when the table has no entry of that name (some are only on Linux).
bool replace_system_call(std::string_view name, SystemCall replacement);
// The system's own function of the entry `name`; null when there is none.
SystemCall original_system_call(std::string_view name);
// Every entry back to the system's own function.
void restore_system_calls();
// The name of the entry after `name` (the first one for an empty name); empty after the last.
std::string_view next_system_call(std::string_view name);

template <class Function> bool replace_system_call(std::string_view name, Function* replacement)
{
    return replace_system_call(name, reinterpret_cast<SystemCall>(replacement));
}

template <class Function> Function* original_system_call_as(std::string_view name)
{
    return reinterpret_cast<Function*>(original_system_call(name));
}

} // namespace orbelin::platform
