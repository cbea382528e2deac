// Compiled, not run: a replacement of a system call must have its call's type. CTest compiles
// this once as it is, and once with WRONG_TYPE, which the compiler must refuse: a fake whose
// call would be undefined behaviour never gets into a test.
#include "system_calls.h"

namespace {

#ifdef WRONG_TYPE
long fake_fsync(long) { return 0; }
#else
int fake_fsync(int) { return 0; }
#endif

} // namespace

void install_fake()
{
    orbelin::platform::replace_system_call<orbelin::platform::Call::fsync>(&fake_fsync);
}
