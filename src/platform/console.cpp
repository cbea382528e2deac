#include "console.h"

#include "posix_calls.h"

#include <cerrno>

namespace orbelin::platform {

std::vector<std::string> arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void prepare_standard_streams()
{
    // An open takes the lowest free number: with those below open, the one found closed.
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat st;
        if (os::fstat(fd, &st) != 0 && errno == EBADF)
            os::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
}

} // namespace orbelin::platform
