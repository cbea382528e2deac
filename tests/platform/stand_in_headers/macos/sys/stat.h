// Stand-in: macOS names the times in struct stat st_*timespec.
#pragma once

#include_next <sys/stat.h>
#define st_mtimespec st_mtim
#define st_ctimespec st_ctim
