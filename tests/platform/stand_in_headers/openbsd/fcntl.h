// Stand-in: no posix_fallocate, as on macOS and OpenBSD.
#pragma once

#define posix_fallocate orbelin_posix_fallocate_is_not_declared_here
#include_next <fcntl.h>
#undef posix_fallocate
