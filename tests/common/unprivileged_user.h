// Running a program as a user whom a folder's mode stops. Root ignores a folder's mode, and CI
// runs as root: there a test runs the program as nobody, through setpriv (util-linux).
#pragma once

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace orbelin::test {

// The words to put before the program's own: none when the test does not run as root; setpriv
// as nobody when it does; nullopt when it does and setpriv is missing (the test then skips).
inline std::optional<std::vector<std::string>> unprivileged_user()
{
    if (::geteuid() != 0)
        return std::vector<std::string>{};
    for (const char* setpriv : {"/usr/bin/setpriv", "/bin/setpriv", "/usr/sbin/setpriv"})
        if (::access(setpriv, X_OK) == 0)
            return std::vector<std::string>{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    return std::nullopt;
}

} // namespace orbelin::test
