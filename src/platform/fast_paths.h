// Which of the platform's fast paths this build uses. Each has a portable fallback beside it
// in the same file, which a build with ORBELIN_PORTABLE (CMake option) uses instead, so that a
// port to another POSIX system or processor starts from code that CI runs.
#pragma once

// Linux-only calls: unnamed files (O_TMPFILE), /proc/meminfo and /proc/self/status, getrandom.
#if !defined(ORBELIN_PORTABLE) && defined(__linux__)
#define ORBELIN_LINUX_FAST_PATHS 1
#else
#define ORBELIN_LINUX_FAST_PATHS 0
#endif

// x86 SSE2 for scanning text sixteen bytes at a time; scalar loops otherwise.
#if !defined(ORBELIN_PORTABLE) && defined(__SSE2__)
#define ORBELIN_SSE2 1
#else
#define ORBELIN_SSE2 0
#endif
