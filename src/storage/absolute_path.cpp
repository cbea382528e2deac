/*
 * Makes a path absolute by asking the system, and splits absolute paths by their text alone,
 * without looking at the disk.
 */
#include "absolute_path.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace orbelin {

std::string absolute_path(const std::string& path)
{
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string result(real);
        std::free(real);
        return result;
    }
    if (!path.empty() && path.front() == '/')
        return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    std::string result = std::string(cwd) + "/" + path;
    std::free(cwd);
    return result;
}

std::string folder_of(const std::string& absolute)
{
    const auto slash = absolute.rfind('/');
    // For "/a" the slash is at 0, where substr would give an empty folder.
    return slash == 0 || slash == std::string::npos ? std::string("/") : absolute.substr(0, slash);
}

std::string name_of(const std::string& absolute)
{
    // Without a slash, npos + 1 wraps to 0 and the whole text is the name.
    return absolute.substr(absolute.rfind('/') + 1);
}

} // namespace orbelin
