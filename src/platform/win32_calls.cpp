/*
 * Builds the call table from the Win32 list at the first use and hands it out with its size.
 */
#include "win32_calls.h"

namespace orbelin::platform {

namespace os {

SystemCallEntry* entries()
{
    static SystemCallEntry table[] = {ORBELIN_WIN32_CALLS(ORBELIN_CALL_ENTRY)};
    static_assert(sizeof table / sizeof table[0] == call_count);
    return table;
}

} // namespace os

SystemCallTable system_call_table()
{
    return {os::entries(), os::call_count};
}

} // namespace orbelin::platform
