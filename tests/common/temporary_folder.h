// A folder of a test's own, removed with all it holds when the test ends, and what a folder
// holds: plain C++, so that the data layer's tests build wherever the data layer does.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orbelin::test {

class TemporaryFolder {
public:
    // Made under the system's folder for temporary files (TMPDIR), reachable by its owner alone.
    TemporaryFolder()
    {
        namespace fs = std::filesystem;
        std::random_device seed;
        std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
        const fs::path base = fs::temp_directory_path();
        for (;;) { // a name that is taken is tried again with another
            char name[40];
            std::snprintf(name, sizeof name, "orbelin-test-%016llx", static_cast<unsigned long long>(random()));
            if (fs::create_directory(base / name)) {
                path_ = (base / name).string();
                break;
            }
        }
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string at(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

// Every name in the folder, hidden ones, links and other special files included, in byte order;
// none when the folder does not exist.
inline std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether anything has the name, a link that leads nowhere included.
inline bool exists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace orbelin::test
