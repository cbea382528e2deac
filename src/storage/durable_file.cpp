#include "durable_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace orbelin {

namespace {

using platform::File;
using platform::Folder;

constexpr std::string_view kTemporary = ".deel-";
constexpr std::size_t kLetters = 6; // what random_letters gives
// Tries at a free temporary name before giving up.
constexpr int kMaxNames = 100;

// The file being written: unnamed, or under its temporary name until it takes its own. A
// temporary name that is left when it goes is removed.
struct Temporary {
    File file;
    const Folder* folder = nullptr;
    std::string name;
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { remove_name(); }
    void remove_name()
    {
        if (!name.empty())
            (void)platform::remove_at(*folder, name.c_str());
        name.clear();
    }
};

std::string temporary_name(const NewFile& file)
{
    return file.name + std::string(kTemporary) + platform::random_letters();
}

int make_named(const NewFile& file, const Folder& folder, unsigned mode, Temporary& made)
{
    if (file.name.size() + kTemporary.size() + kLetters > platform::longest_name())
        return ENAMETOOLONG;
    for (int tries = 0; tries < kMaxNames; ++tries) {
        std::string name = temporary_name(file);
        int error = 0;
        File opened = platform::open_file_at(folder, name.c_str(), platform::Access::Create, error);
        if (error == EEXIST)
            continue;
        if (error)
            return error;
        made.file = std::move(opened);
        made.name = std::move(name);
        // Held until the file takes its name or goes, so that no other save removes it as a
        // leftover. Should one have done so in the moment before, naming it fails: nothing is
        // overwritten.
        (void)platform::try_lock(made.file.fd());
        if (mode != 0666) // private from its first byte on, rather than 0666 less the umask
            (void)platform::set_mode(made.file.fd(), mode);
        return 0;
    }
    return EEXIST;
}

// The file to be named is one that exists: it gets a temporary second name in `folder`.
int make_linked(const NewFile& file, const Folder& folder, Temporary& made)
{
    if (file.name.size() + kTemporary.size() + kLetters > platform::longest_name())
        return ENAMETOOLONG;
    for (int tries = 0; tries < kMaxNames; ++tries) {
        std::string name = temporary_name(file);
        int error = platform::link_into(*file.link_from, file.link_name.c_str(), folder, name.c_str());
        if (error == EEXIST)
            continue;
        if (error)
            return error;
        made.name = std::move(name);
        made.file = platform::open_file_at(folder, made.name.c_str(), platform::Access::Read, error);
        if (!error)
            (void)platform::try_lock(made.file.fd());
        return error;
    }
    return EEXIST;
}

int fill(const NewFile& file, const File& made)
{
    if (int error = file.fill(made))
        return error;
    if (file.mode)
        (void)platform::set_mode(made.fd(), *file.mode); // fine if not: it stays private
    if (file.owner)
        (void)platform::set_owner(made.fd(), file.owner->first, file.owner->second);
    return platform::sync(made.fd());
}

// Renames the temporary file over `name`. A system that cannot rename a file that is open
// (Windows, where no rename with POSIX semantics is to be had) gets it closed, and the look
// before the rename is made again; the file is then looked at by its name once named.
int rename_temporary(const NewFile& file, Temporary& made, const char* name)
{
    if (file.keep_replaced) {
        file.keep_replaced(nullptr);
        // Keeping it takes a moment (a link, a flush): the look is made again right before the
        // rename, so that the gap it leaves stays as narrow as without it.
        platform::FileInfo there;
        if (file.may_replace
            && (platform::info_at(*made.folder, name, there) != 0 || !file.may_replace(there, false)))
            return EAGAIN;
    }
    int error = platform::rename_at(*made.folder, made.name.c_str(), name);
    if (error == EBUSY && made.file.is_open()) {
        made.file.close();
        platform::FileInfo there;
        if (file.may_replace
            && (platform::info_at(*made.folder, name, there) != 0 || !file.may_replace(there, false)))
            return EAGAIN;
        error = platform::rename_at(*made.folder, made.name.c_str(), name);
    }
    if (!error)
        made.name.clear();
    return error;
}

// Renames the temporary name over `name` once may_replace agrees with what stands there; EAGAIN
// when it does not. Where the system can, the names are then swapped rather than renamed, and
// the file that comes out is judged once more: one that is not the file meant (a change that
// landed after the look) is swapped back, so that nothing another program put there is lost.
// The file taken out goes with the temporary name.
int rename_over(const NewFile& file, Temporary& made, const char* name)
{
    const Folder& folder = *made.folder;
    if (!file.may_replace)
        return rename_temporary(file, made, name);
    platform::FileInfo there;
    if (platform::info_at(folder, name, there) != 0 || !file.may_replace(there, false))
        return EAGAIN;
    if (there.kind == platform::Kind::Missing) {
        const int renamed = platform::rename_if_free_at(folder, made.name.c_str(), name);
        if (!renamed)
            made.name.clear();
        return renamed == EEXIST ? EAGAIN : renamed;
    }
    const int swapped = platform::exchange_at(folder, made.name.c_str(), name);
    if (swapped == ENOENT)
        return EAGAIN; // removed since the look
    if (swapped == EOPNOTSUPP)
        return rename_temporary(file, made, name);
    if (swapped)
        return swapped;
    platform::FileInfo out;
    if (platform::info_at(folder, made.name.c_str(), out) == 0 && file.may_replace(out, true)) {
        if (file.keep_replaced)
            file.keep_replaced(made.name.c_str());
        return 0;
    }
    // Put back. Should both ways fail (the folder went read-only between two calls), the other
    // program's file keeps the temporary name, which this save does not remove.
    if (platform::exchange_at(folder, made.name.c_str(), name) != 0
        && platform::rename_at(folder, made.name.c_str(), name) != 0)
        made.name.clear();
    return EAGAIN;
}

// Names an unnamed file `name`, through a temporary name when one must be renamed over.
// `unnameable`: the system could not name the file at all.
int name_unnamed(const NewFile& file, Temporary& made, const char* name, bool replace, bool& unnameable)
{
    // A name meant to be free is taken in one step that fails when it is not; a name that
    // holds the file meant goes through a temporary one and rename_over.
    if (!replace || !file.may_replace || file.may_replace(platform::FileInfo{}, false)) {
        const int error = platform::name_unnamed_file(made.file, *made.folder, name);
        unnameable = error && error != EEXIST;
        if (!replace || error != EEXIST)
            return error;
    }
    for (int tries = 0; tries < kMaxNames; ++tries) {
        std::string temporary = temporary_name(file);
        const int named = platform::name_unnamed_file(made.file, *made.folder, temporary.c_str());
        if (named == EEXIST)
            continue;
        unnameable = named != 0;
        if (named)
            return named;
        made.name = std::move(temporary);
        return rename_over(file, made, name);
    }
    return EEXIST;
}

// Gives a named temporary file `name`: renamed over it, or linked to it only while it is free.
int name_temporary(const NewFile& file, Temporary& made, const char* name, bool replace)
{
    if (replace)
        return rename_over(file, made, name);
    int error = platform::link_at(*made.folder, made.name.c_str(), name);
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
        // No hard links on this file system (FAT): the whole file is renamed to the free name.
        if (!(error = platform::rename_if_free_at(*made.folder, made.name.c_str(), name)))
            made.name.clear();
    }
    return error; // a link leaves the temporary name, which goes with `made`
}

// Sets `path` to its first `base` characters followed by ".n" (nothing for 0). The caller has
// reserved room for the number, so that trying the next name allocates nothing.
void number_name(std::string& path, std::size_t base, int n)
{
    path.resize(base);
    if (n == 0)
        return;
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    path += '.';
    path.append(digits, end);
}

// Makes, fills and names the new file: the name at `path` from `prefix` on, or the first of it
// with .1 to .`max` that is free, or the one it replaces. `path` has room for any number, so
// that nothing fails for memory once the file is named; it is left at the name taken.
Written write(const NewFile& file, std::string& path, std::size_t prefix, int max, bool replace)
{
    const std::size_t base = path.size();
    Written written;
    Folder opened;
    const Folder* folder = file.at;
    if (!folder) {
        opened = platform::open_folder(file.folder, written.error);
        if (written.error) {
            written.made = false;
            return written;
        }
        folder = &opened;
    }
    const unsigned private_mode = file.mode ? 0600 : 0666;
    for (bool unnamed : {true, false}) {
        if (unnamed && file.link_from)
            continue;
        Temporary made;
        made.folder = folder;
        int error = 0;
        if (file.link_from) {
            error = make_linked(file, *folder, made);
        } else if (unnamed) {
            made.file = platform::make_unnamed_file(*folder, private_mode, error);
            // Locked as well: on its way to a name it replaces, it has a temporary one.
            if (!error)
                (void)platform::try_lock(made.file.fd());
        } else {
            error = make_named(file, *folder, private_mode, made);
        }
        if (error && unnamed)
            continue;
        if (error) {
            written.error = error;
            written.made = false;
            return written;
        }
        platform::FileInfo before;
        if ((!file.link_from && (written.error = fill(file, made.file)))
            || (written.error = platform::info_of(made.file, before)))
            return written;
        bool unnameable = false;
        for (int n = 0; n <= max; ++n) {
            number_name(path, base, n);
            const char* name = path.c_str() + prefix;
            error = unnamed ? name_unnamed(file, made, name, replace, unnameable)
                            : name_temporary(file, made, name, replace);
            if (error != EEXIST || replace)
                break;
        }
        // An unnamed file that cannot be named (no /proc, too long a temporary name) is written
        // again under a temporary name.
        if (error && unnameable)
            continue;
        written.refused = error == EAGAIN;
        if ((written.error = error))
            return written;
        // Looked at once named (a swap of names sets the change time), after the file taken
        // out has gone.
        made.remove_name();
        const int looked = made.file.is_open() ? platform::info_of(made.file, written.info)
                                               : platform::info_at(*folder, path.c_str() + prefix, written.info);
        if (looked == 0
            && (written.info.size != before.size || written.info.mtime_sec != before.mtime_sec
                || written.info.mtime_nsec != before.mtime_nsec)) {
            written.info.size = before.size;
            written.info.mtime_sec = before.mtime_sec;
            written.info.mtime_nsec = before.mtime_nsec;
        }
        written.folder_error = platform::sync_folder(*folder);
        return written;
    }
    return written;
}

std::string path_in(const NewFile& file, std::size_t& prefix)
{
    std::string path = platform::joined_path(file.folder, "");
    prefix = path.size();
    path.reserve(prefix + file.name.size() + 12); // "." and the digits of any int
    path += file.name;
    return path;
}

} // namespace

Written replace_file(const NewFile& file)
{
    std::size_t prefix = 0;
    std::string path = path_in(file, prefix);
    Written written = write(file, path, prefix, 0, true);
    if (!written.error)
        written.path = std::move(path);
    return written;
}

Written add_file(const NewFile& file, int max)
{
    std::size_t prefix = 0;
    std::string path = path_in(file, prefix);
    Written written = write(file, path, prefix, max, false);
    if (!written.error)
        written.path = std::move(path);
    return written;
}

void remove_temporaries(const Folder& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> entries;
    if (platform::list_folder(folder, entries) != 0)
        return;
    auto is_temporary = [&](std::string_view entry) {
        const std::size_t tail = kTemporary.size() + kLetters;
        if (entry.size() <= tail || entry.substr(entry.size() - tail, kTemporary.size()) != kTemporary)
            return false;
        const std::string_view letters = entry.substr(entry.size() - kLetters);
        return std::all_of(letters.begin(), letters.end(), [](char c) {
                   return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
               })
               && (names.empty()
                   || std::find(names.begin(), names.end(), entry.substr(0, entry.size() - tail)) != names.end());
    };
    for (const std::string& entry : entries) {
        if (!is_temporary(entry))
            continue;
        int error = 0;
        File held = platform::open_file_at(folder, entry.c_str(), platform::Access::Read, error);
        platform::FileInfo opened, now;
        if (error || platform::info_of(held, opened) != 0 || opened.kind != platform::Kind::Regular
            || platform::try_lock(held.fd()) != 0)
            continue;
        // Still a temporary under that name: its save may have renamed it meanwhile.
        if (platform::info_at(folder, entry.c_str(), now) == 0 && now.device == opened.device
            && now.inode == opened.inode)
            (void)platform::remove_at(folder, entry.c_str());
    }
}

} // namespace orbelin
