// The system calls that the platform layer makes for files and folders, each through an entry
// of one table that a test may change: a replacement can fail a call, cut it short or pass it
// on to the system's own function. Production code never changes the table; each call costs
// one indirect jump. The calls and their types are listed in posix_calls.h and win32_calls.h;
// a test names one by its enumerator, with a replacement of its type:
//
//     replace_system_call<Call::fsync>(&failing_fsync);     // int failing_fsync(int)
//     auto* system = original_system_call<Call::fsync>();   // the system's own, to pass on
//     restore_system_calls();                                // every entry back
//
// A fake of another type (long failing_fsync(int)) does not compile (wrongly_typed_fake.cpp).
#pragma once

#ifdef _WIN32
#include "win32_calls.h"
#else
#include "posix_calls.h"
#endif
