// Compiled, not run: a replacement of a system call must have its call's type. CTest compiles
// this once as it is, and once with WRONG_TYPE, which a compiler must refuse; a fake whose call
// would be undefined behaviour never gets into a test.
#include "system_calls.h"

namespace {

#ifdef _WIN32
BOOL WINAPI fake_sync(HANDLE) { return TRUE; }
long wrongly_typed_sync(void*) { return 1; }
constexpr auto kSync = orbelin::platform::Call::FlushFileBuffers;
#else
int fake_sync(int) { return 0; }
long wrongly_typed_sync(long) { return 0; }
constexpr auto kSync = orbelin::platform::Call::fsync;
#endif

} // namespace

void install_fake()
{
#ifdef WRONG_TYPE
    orbelin::platform::replace_system_call<kSync>(&wrongly_typed_sync);
#else
    orbelin::platform::replace_system_call<kSync>(&fake_sync);
#endif
}
