#include "save_copy.h"

#include "absolute_path.h"
#include "file_descriptor.h"
#include "state_folder.h"
#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A copy is found again by its name alone: the next start of Orbelin on the same file looks in
// the same two places for the same names. So a name must never stand for a half-written copy:
// the copy is written as an unnamed file (O_TMPFILE) and linked to its name once it is whole and
// on disk. Where the file system has no unnamed files, a named part file ("...deel-XXXXXX", a
// name that is never taken for a copy) is renamed to the copy's name instead. A save killed while
// it wrote a part file leaves it behind; it holds nothing the user needs, since the file itself
// is touched only after the copy has its name, so the next copy of that file removes it. While a
// save writes its part file it holds a lock on it, so that no other save takes it for a leftover.

namespace orbelin {

namespace {

constexpr std::string_view kSuffix = ".opslagkopie";
constexpr std::string_view kPart = ".deel-";
// A number past which something is clearly wrong with the folder.
constexpr int kMaxCopies = 1000;

struct Place {
    std::string dir;
    std::string prefix; // the copy's name, or the name before ".1", ".2", ...
    bool beside;        // beside the file, or in the state folder
};

std::vector<Place> places_for(const std::string& path)
{
    const std::string absolute = absolute_path(path);
    const std::string name = name_of(absolute);
    std::vector<Place> places;
    // A name too long for the folder leaves no room beside the file.
    if (name.size() + kSuffix.size() + 4 <= NAME_MAX)
        places.push_back({folder_of(absolute), name + std::string(kSuffix), true});
    if (std::string state = state_folder(); !state.empty())
        places.push_back({state, state_name(absolute, kSuffix), false});
    return places;
}

std::string numbered(const std::string& prefix, int n)
{
    return n == 0 ? prefix : prefix + "." + std::to_string(n);
}

bool is_copy_name(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    std::string_view rest = name.substr(prefix.size());
    if (rest.empty())
        return true;
    return rest.size() > 1 && rest[0] == '.'
           && std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<prefix>.deel-" and the six characters that mkostemp puts in.
bool is_part_name(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kPart.size() + 6 || name.substr(0, prefix.size()) != prefix
        || name.substr(prefix.size(), kPart.size()) != kPart)
        return false;
    return std::all_of(name.end() - 6, name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// Removes the part files in the place that no save is writing any more: those whose lock can be
// taken. Where the file system has no locks, nothing is removed.
void remove_left_parts(const Place& place)
{
    DIR* dir = ::opendir(place.dir.c_str());
    if (!dir)
        return;
    std::vector<std::string> parts;
    while (const dirent* entry = ::readdir(dir))
        if (is_part_name(entry->d_name, place.prefix))
            parts.push_back(place.dir + "/" + entry->d_name);
    ::closedir(dir);
    for (const std::string& part : parts) {
        FileDescriptor file{::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
        struct stat held, now;
        if (file.fd < 0 || ::fstat(file.fd, &held) != 0 || !S_ISREG(held.st_mode)
            || ::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
            continue;
        // Still a part under that name: its save may have renamed it to a copy's name meanwhile.
        if (::lstat(part.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            ::unlink(part.c_str());
    }
}

std::variant<std::string, int> write_copy(const Place& place, std::string_view old, unsigned mode)
{
    FileDescriptor file{::open(place.dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)};
    std::string part;
    if (file.fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
        part = place.dir + "/" + place.prefix + ".deel-XXXXXX";
        file.fd = ::mkostemp(part.data(), O_CLOEXEC);
        if (file.fd < 0)
            return errno;
        // Held until the part is renamed or removed. Should another save have taken it for a
        // leftover in the moment before, the rename below fails and nothing is overwritten.
        (void)::flock(file.fd, LOCK_EX | LOCK_NB);
    }
    auto fail = [&](int error) {
        if (!part.empty())
            ::unlink(part.c_str());
        return error;
    };
    if (int error = write_all(file.fd, old))
        return fail(error);
    if (place.beside)
        (void)::fchmod(file.fd, mode & 0777); // fine if not: the copy stays private
    if (::fsync(file.fd) != 0)
        return fail(errno);

    for (int n = 0; n < kMaxCopies; ++n) {
        const std::string name = place.dir + "/" + numbered(place.prefix, n);
        int error = 0;
        if (part.empty()) {
            error = link_unnamed(file.fd, name);
        } else {
            // rename() would replace a file of that name: look first.
            struct stat st;
            if (::lstat(name.c_str(), &st) == 0)
                error = EEXIST;
            else if (::rename(part.c_str(), name.c_str()) != 0)
                error = errno;
        }
        if (error == EEXIST)
            continue;
        if (error)
            return fail(error);
        if (int synced = sync_folder(place.dir)) {
            ::unlink(name.c_str());
            return synced;
        }
        return name;
    }
    return fail(EEXIST);
}

} // namespace

std::variant<SaveCopyMade, SaveCopyFailed> keep_save_copy(const std::string& path,
                                                          std::string_view old, unsigned mode)
{
    const std::vector<Place> places = places_for(path);
    for (const Place& place : places)
        remove_left_parts(place);
    int error = ENOENT; // no place at all: no home folder
    for (const Place& place : places) {
        if (!place.beside) {
            if ((error = make_state_folder(place.dir)))
                continue;
        }
        auto written = write_copy(place, old, mode);
        if (auto* made = std::get_if<std::string>(&written))
            return SaveCopyMade{*made};
        error = std::get<int>(written);
    }
    return SaveCopyFailed{system_error_text(error)};
}

void remove_save_copy(const std::string& copy)
{
    if (::unlink(copy.c_str()) == 0)
        sync_folder(folder_of(copy)); // else the next start would report a finished save
}

std::vector<std::string> left_save_copies(const std::string& path)
{
    std::vector<std::string> copies;
    for (const Place& place : places_for(path)) {
        DIR* dir = ::opendir(place.dir.c_str());
        if (!dir)
            continue;
        std::vector<std::string> here;
        while (const dirent* entry = ::readdir(dir)) {
            if (!is_copy_name(entry->d_name, place.prefix))
                continue;
            const std::string name = place.dir + "/" + entry->d_name;
            struct stat st;
            if (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                here.push_back(name);
        }
        ::closedir(dir);
        // The copy without a number first, then by number.
        std::sort(here.begin(), here.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        copies.insert(copies.end(), here.begin(), here.end());
    }
    return copies;
}

} // namespace orbelin
