#include "state_folder.h"

#include "absolute_path.h"
#include "file_descriptor.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {

namespace {

// The readable part of a name, kept well below NAME_MAX.
constexpr std::size_t kMaxNamePart = 100;

// FNV-1a: only to tell apart files of the same name in different folders.
std::string path_hash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// At most `max` bytes, without splitting a UTF-8 character.
std::string cut(std::string_view text, std::size_t max)
{
    if (text.size() <= max)
        return std::string(text);
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

} // namespace

// The XDG base directory rules: a relative $XDG_STATE_HOME is to be ignored.
std::string state_folder()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/orbelin";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/')
        home = env;
    else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.local/state/orbelin";
}

std::string state_name(const std::string& absolute, std::string_view suffix)
{
    return cut(name_of(absolute), kMaxNamePart) + "-" + path_hash(absolute) + std::string(suffix);
}

int make_state_folder(const std::string& dir)
{
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const std::string parent = folder_of(dir);
    if (parent != dir) {
        if (int error = make_state_folder(parent))
            return error;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return errno;
    return sync_folder(parent);
}

} // namespace orbelin
