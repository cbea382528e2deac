// Running a program as a user whom a folder's mode stops. Root ignores a folder's mode, and CI
// runs as root: there a test runs the program as nobody, through setpriv (util-linux).
#pragma once

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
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

// Whether `program` is a cross build's script, which starts the emulator on files in the build
// folder, where the user of `as_user` (the words unprivileged_user gives) cannot reach them:
// those files are not copied one by one, and the native builds run such a case instead.
inline bool emulated_out_of_reach(const std::vector<std::string>& as_user, const std::string& program)
{
    if (std::ifstream(program).get() != '#')
        return false;
    std::string command;
    for (const std::string& word : as_user)
        command += "'" + word + "' ";
    return std::system((command + "test -r '" + program + "'").c_str()) != 0;
}

// Copies of what that user runs (the program, a preloaded library) in a fresh folder that every
// user may enter: the build folder may lie in a folder that only its owner may enter (a clone
// in root's home, or in a folder made by mktemp). The folder goes with the object.
class ReachableCopies {
public:
    ReachableCopies()
    {
        std::string name = (std::filesystem::temp_directory_path() / "orbelin-programs-XXXXXX").string();
        if (!::mkdtemp(name.data()) || ::chmod(name.c_str(), 0755) != 0)
            throw std::runtime_error("cannot make a folder for the programs' copies in " + name);
        folder_ = name;
    }
    ~ReachableCopies() { std::filesystem::remove_all(folder_); }
    ReachableCopies(const ReachableCopies&) = delete;
    ReachableCopies& operator=(const ReachableCopies&) = delete;

    // The copy's path; the copy keeps the file's mode.
    std::string copy(const std::string& file) const
    {
        const std::filesystem::path to = folder_ / std::filesystem::path(file).filename();
        std::filesystem::copy_file(file, to, std::filesystem::copy_options::overwrite_existing);
        return to.string();
    }

private:
    std::filesystem::path folder_;
};

} // namespace orbelin::test
