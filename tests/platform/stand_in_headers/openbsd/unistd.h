// Stand-in: the system says it has no posix_fallocate (nor the rest of POSIX's advisory calls).
#pragma once

#include_next <unistd.h>
#undef _POSIX_ADVISORY_INFO
#define _POSIX_ADVISORY_INFO -1
