// Stand-in: no RLIMIT_AS, as on OpenBSD.
#pragma once

#define RLIMIT_AS orbelin_rlimit_as_is_not_here
#include_next <sys/resource.h>
#undef RLIMIT_AS
