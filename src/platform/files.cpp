/*
 * Turns POSIX file calls into functions that answer 0 or an errno value and hand results back
 * through reference parameters. Opens wrap the descriptor in a File or Folder, which owns it from
 * then on. A stat result passes through fill, and lookups by name also through answer, which turns
 * a missing entry into a successful Kind::Missing. Calls that take a Folder resolve names against
 * its descriptor, so its path is not walked again. errno is the state these steps share: error_or
 * has to read it before another call can change it.
 */
#include "files.h"

#include "fast_paths.h"
#include "posix_calls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin::platform {

namespace {

// A failed call that left errno at 0 still has to answer a failure, since 0 means success to the
// callers: the fallback stands in.
int error_or(int fallback)
{
    return errno ? errno : fallback;
}

void fill(const struct stat& st, FileInfo& info)
{
    info.kind = S_ISREG(st.st_mode) ? Kind::Regular
                : S_ISDIR(st.st_mode) ? Kind::Folder
                : S_ISLNK(st.st_mode) ? Kind::Link
                                      : Kind::Other;
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.device = static_cast<std::uint64_t>(st.st_dev);
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    // Drops the file type bits, which `kind` already holds: 0100644 becomes 0644.
    info.mode = st.st_mode & 07777;
    info.owner = st.st_uid;
    info.group = st.st_gid;
#if defined(__APPLE__)
    info.mtime_sec = st.st_mtimespec.tv_sec, info.mtime_nsec = st.st_mtimespec.tv_nsec;
    info.ctime_sec = st.st_ctimespec.tv_sec, info.ctime_nsec = st.st_ctimespec.tv_nsec;
#else
    info.mtime_sec = st.st_mtim.tv_sec, info.mtime_nsec = st.st_mtim.tv_nsec;
    info.ctime_sec = st.st_ctim.tv_sec, info.ctime_nsec = st.st_ctim.tv_nsec;
#endif
}

// `st` comes by reference, so it is read only after the stat call in the caller's argument list
// has filled it. `info` is reset first: after a failure it holds Kind::Missing, not the values of
// an earlier call.
int answer(int result, const struct stat& st, FileInfo& info)
{
    info = FileInfo{};
    if (result == 0) {
        fill(st, info);
        return 0;
    }
    // Only ENOENT counts as an answer. Other failures, such as a folder that may not be searched,
    // leave open whether the entry exists.
    return errno == ENOENT ? 0 : error_or(EIO);
}

// O_EXCL makes Create fail on a taken name, even one held by a dangling link, instead of opening
// what is there.
int access_flags(Access access)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It changes
    // nothing for a regular file.
    return access == Access::Read        ? O_RDONLY | O_NONBLOCK
           : access == Access::ReadWrite ? O_RDWR | O_NONBLOCK
                                         : O_RDWR | O_CREAT | O_EXCL;
}

} // namespace

void File::close()
{
    if (fd_ >= 0)
        os::close(fd_);
    // Makes a second close, such as the destructor's after an explicit one, do nothing; the system
    // may have given the old number to another file by then.
    fd_ = -1;
}

int info_of(const std::string& path, FileInfo& info)
{
    struct stat st;
    return answer(os::stat(path.c_str(), &st), st, info);
}

int link_info_of(const std::string& path, FileInfo& info)
{
    struct stat st;
    return answer(os::lstat(path.c_str(), &st), st, info);
}

// An open file exists even after its name is removed, so fstat has no missing case and each
// failure is an error.
int info_of(const File& file, FileInfo& info)
{
    struct stat st;
    info = FileInfo{};
    if (os::fstat(file.fd(), &st) != 0)
        return error_or(EIO);
    fill(st, info);
    return 0;
}

File open_file(const std::string& path, Access access, int& error)
{
    // O_CLOEXEC keeps the descriptor from programs this process starts.
    File file(os::open(path.c_str(), access_flags(access) | O_CLOEXEC, 0666));
    error = file.is_open() ? 0 : error_or(EIO);
    return file;
}

// A write may take fewer bytes than asked, so the loop goes on from `done`. After a failure, the
// bytes already written stay in the file and the position has moved past them.
int write_all(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 GiB a call: 2.5 GiB takes at least three.
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
        errno = 0;
        const ssize_t n = os::write(fd, bytes.data() + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is answered with EIO, as trying again could loop forever.
        if (n <= 0)
            return n < 0 ? error_or(EIO) : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int write_all(const File& file, std::string_view bytes)
{
    return write_all(file.fd(), bytes);
}

// pwrite leaves the file's position where it was. Text and offset move on together: if 4 of 10
// bytes for offset 100 are written, the next call writes 6 at 104.
int write_all_at(int fd, std::string_view bytes, std::uint64_t offset)
{
    while (!bytes.empty()) {
        const ssize_t n = os::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? error_or(EIO) : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
    return 0;
}

// The end of the file is no error: asking for 100 bytes at offset 950 of a 1000-byte file answers
// 0 with `got` at 50. After a failure, `got` counts the bytes read before it.
int read_at(int fd, char* bytes, std::size_t size, std::uint64_t offset, std::size_t& got)
{
    got = 0;
    while (got < size) {
        const ssize_t n = os::pread(fd, bytes + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return error_or(EIO);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return 0;
}

int seek(int fd, std::uint64_t offset)
{
    return os::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset) ? 0 : error_or(EIO);
}

// Moving by 0 from the current position only asks for it. `offset` keeps its old value on failure.
int position(int fd, std::uint64_t& offset)
{
    const off_t at = os::lseek(fd, 0, SEEK_CUR);
    if (at < 0)
        return error_or(EIO);
    offset = static_cast<std::uint64_t>(at);
    return 0;
}

int truncate(int fd, std::uint64_t size)
{
    return os::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : error_or(EIO);
}

int reserve(int fd, std::uint64_t size)
{
#if defined(__APPLE__)
    // No posix_fallocate: F_PREALLOCATE takes the blocks past the end without moving it.
    struct stat st {};
    if (os::fstat(fd, &st) != 0)
        return error_or(EIO);
    // Also keeps the subtraction below from wrapping, as both sizes are unsigned.
    if (size <= static_cast<std::uint64_t>(st.st_size))
        return 0;
    // The length counts from the end of the file: to reserve 1000 bytes for a file of 400 it is
    // 600. One contiguous run is tried first, then blocks wherever they are free.
    fstore_t store{F_ALLOCATECONTIG, F_PEOFPOSMODE, 0, static_cast<off_t>(size - static_cast<std::uint64_t>(st.st_size)), 0};
    if (::fcntl(fd, F_PREALLOCATE, &store) == 0)
        return 0;
    store.fst_flags = F_ALLOCATEALL;
    if (::fcntl(fd, F_PREALLOCATE, &store) == 0)
        return 0;
    const int error = error_or(EIO);
#elif ORBELIN_POSIX_FALLOCATE
    // posix_fallocate returns its error instead of setting errno. It also extends a shorter file
    // to `size`, which F_PREALLOCATE does not.
    const int error = os::posix_fallocate(fd, 0, static_cast<off_t>(size));
#else
    // No call reserves space here (OpenBSD): the writes themselves find a full disk.
    (void)fd, (void)size;
    const int error = 0;
#endif
    // These three errors mean that space cannot be reserved here. Others, above all ENOSPC, reach
    // the caller.
    return error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ? 0 : error;
}

int sync(int fd)
{
#if defined(F_FULLFSYNC)
    // fsync on Apple's systems hands the data to the drive, whose cache may still lose it;
    // F_FULLFSYNC has the drive write it out. Some file systems refuse it: fsync is then the best.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return 0;
#endif
    return os::fsync(fd) == 0 ? 0 : error_or(EIO);
}

int set_mode(int fd, unsigned mode)
{
    return os::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0 ? 0 : error_or(EPERM);
}

// A change of owner can clear the set-user-ID and set-group-ID bits, so set_mode belongs after it
// where they must last.
int set_owner(int fd, unsigned owner, unsigned group)
{
    return os::fchown(fd, owner, group) == 0 ? 0 : error_or(EPERM);
}

bool is_own(const FileInfo& info)
{
    return info.owner == ::geteuid() && info.group == ::getegid();
}

// LOCK_NB answers at once instead of waiting. The lock belongs to this opening of the file, so a
// second open of it is refused the lock even within the same process.
int try_lock(int fd)
{
    return os::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : error_or(EWOULDBLOCK);
}

namespace {

#if ORBELIN_LINUX_FAST_PATHS
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

} // namespace

// Follows a symbolic link at the end of `path`, where open_folder_at refuses one through
// O_NOFOLLOW.
Folder open_folder(const std::string& path, int& error)
{
    File folder(os::open(path.c_str(), kFolderFlags, 0));
    error = folder.is_open() ? 0 : error_or(EIO);
    return Folder(std::move(folder));
}

Folder open_folder_at(const Folder& in, const char* name, int& error)
{
    File folder(os::openat(in.fd(), name, kFolderFlags | O_NOFOLLOW, 0));
    error = folder.is_open() ? 0 : error_or(EIO);
    return Folder(std::move(folder));
}

int info_of(const Folder& folder, FileInfo& info)
{
    struct stat st;
    info = FileInfo{};
    if (os::fstat(folder.fd(), &st) != 0)
        return error_or(EIO);
    fill(st, info);
    return 0;
}

// A free name answers 0 with Kind::Missing, so callers have to look at `kind` as well as the
// result.
int info_at(const Folder& folder, const char* name, FileInfo& info)
{
    struct stat st;
    return answer(os::fstatat(folder.fd(), name, &st, AT_SYMLINK_NOFOLLOW), st, info);
}

int read_link_at(const Folder& folder, const char* name, std::string& to)
{
    char bytes[PATH_MAX];
    const ssize_t n = os::readlinkat(folder.fd(), name, bytes, sizeof bytes);
    if (n < 0)
        return error_or(EIO);
    // readlinkat cuts a long target without telling and adds no terminating zero. A full buffer
    // may therefore hold a cut target and is refused: with a PATH_MAX of 4096, 4095 bytes is the
    // longest accepted.
    if (static_cast<std::size_t>(n) >= sizeof bytes)
        return ENAMETOOLONG;
    to.assign(bytes, static_cast<std::size_t>(n));
    return 0;
}

File open_file_at(const Folder& folder, const char* name, Access access, int& error)
{
    File file(os::openat(folder.fd(), name, access_flags(access) | O_NOFOLLOW | O_CLOEXEC, 0666));
    error = file.is_open() ? 0 : error_or(EIO);
    return file;
}

// Replaces an existing `to` in one step. When both names are already hard links to the same file,
// rename succeeds without doing anything and `from` stays.
int rename_at(const Folder& folder, const char* from, const char* to)
{
    return os::renameat(folder.fd(), from, folder.fd(), to) == 0 ? 0 : error_or(EIO);
}

int rename_if_free_at(const Folder& folder, const char* from, const char* to)
{
#if ORBELIN_LINUX_FAST_PATHS
    if (os::renameat2(folder.fd(), from, folder.fd(), to, RENAME_NOREPLACE) == 0)
        return 0;
    // These errors say that the kernel or the file system lacks RENAME_NOREPLACE, and the check
    // below takes over. EEXIST is a real answer and returns here.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return error_or(EIO);
#endif
    struct stat st;
    // A link at `to` counts as taken even when it dangles, because it is not followed.
    if (os::fstatat(folder.fd(), to, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    // Only ENOENT shows that the name is free; after another error the rename could replace a file
    // unseen.
    if (errno != ENOENT)
        return error_or(EIO);
    return rename_at(folder, from, to);
}

int link_at(const Folder& folder, const char* from, const char* to)
{
    return os::linkat(folder.fd(), from, folder.fd(), to, 0) == 0 ? 0 : error_or(EIO);
}

int link_into(const Folder& from_folder, const char* from, const Folder& into, const char* to)
{
    return os::linkat(from_folder.fd(), from, into.fd(), to, 0) == 0 ? 0 : error_or(EIO);
}

// Flag 0 removes names of files and links, not folders, which need AT_REMOVEDIR.
int remove_at(const Folder& folder, const char* name)
{
    return os::unlinkat(folder.fd(), name, 0) == 0 ? 0 : error_or(EIO);
}

namespace {

// Every name of an open listing but "." and "..", and the listing closed.
int take_names(DIR* dir, std::vector<std::string>& names)
{
    // Closes the listing also when emplace_back throws. Names are added to what `names` already
    // holds.
    struct Closer {
        DIR* dir;
        ~Closer() { os::closedir(dir); }
    } closer{dir};
    while (const dirent* entry = os::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return 0;
}

} // namespace

int list_folder(const Folder& folder, std::vector<std::string>& names)
{
    // A folder opened with O_PATH cannot be read: its entries come through a second open.
    const int fd = os::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return error_or(EIO);
    DIR* dir = os::fdopendir(fd);
    if (!dir) {
        // fdopendir takes over `fd` only when it succeeds, so it is closed here. The error is
        // saved first because close may change errno.
        const int error = error_or(EIO);
        os::close(fd);
        return error;
    }
    return take_names(dir, names);
}

// Opens "." anew because fsync refuses a descriptor opened with O_PATH.
int sync_folder(const Folder& folder)
{
    File dir(os::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!dir.is_open())
        return error_or(EIO);
    // EINVAL is how a file system says that it cannot flush a folder.
    if (os::fsync(dir.fd()) != 0 && errno != EINVAL)
        return error_or(EIO);
    return 0;
}

#if ORBELIN_LINUX_FAST_PATHS
// O_TMPFILE without O_EXCL lets name_unnamed_file link the file into a folder later. The umask
// still reduces `mode`.
File make_unnamed_file(const Folder& folder, unsigned mode, int& error)
{
    File file(os::openat(folder.fd(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, static_cast<mode_t>(mode)));
    error = file.is_open() ? 0 : error_or(EOPNOTSUPP);
    return file;
}

int name_unnamed_file(const File& file, const Folder& folder, const char* name)
{
    // Through /proc, which needs no privilege, unlike AT_EMPTY_PATH.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file.fd());
    // The /proc entry is itself a symbolic link: without AT_SYMLINK_FOLLOW the call would try to
    // link that entry, not the file. linkat never replaces, so a taken name gives EEXIST.
    return os::linkat(AT_FDCWD, self, folder.fd(), name, AT_SYMLINK_FOLLOW) == 0 ? 0 : error_or(EIO);
}
#else
File make_unnamed_file(const Folder&, unsigned, int& error)
{
    error = EOPNOTSUPP;
    return File();
}

int name_unnamed_file(const File&, const Folder&, const char*)
{
    return EOPNOTSUPP;
}
#endif

int remove_file(const std::string& path)
{
    return os::unlink(path.c_str()) == 0 ? 0 : error_or(EIO);
}

int list_folder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = os::opendir(folder.c_str());
    if (!dir)
        return error_or(EIO);
    return take_names(dir, names);
}

int sync_folder(const std::string& folder)
{
    File dir(os::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!dir.is_open())
        return error_or(EIO);
    if (os::fsync(dir.fd()) != 0 && errno != EINVAL)
        return error_or(EIO);
    return 0;
}

int free_space(const std::string& folder, std::uint64_t& bytes)
{
    struct statvfs st;
    if (os::statvfs(folder.c_str(), &st) != 0)
        return error_or(EIO);
    // f_bavail leaves out the blocks kept for root and counts in units of f_frsize: 1000 blocks of
    // 4096 bytes are 4,096,000. The cast comes first so that the product is computed in 64 bits.
    bytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return 0;
}

// Calls itself for the parent until it meets a folder that exists. For /a/b/c with only /a
// present, it makes b, flushes /a, makes c, then flushes /a/b.
int make_folders(const std::string& folder, unsigned mode)
{
    struct stat st;
    if (os::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return error_or(EIO);
    const std::string parent = folder_of(folder);
    // folder_of gives "/" and "." back unchanged, which ends the recursion.
    if (parent != folder) {
        if (int error = make_folders(parent, mode))
            return error;
    }
    // EEXIST is accepted because another process may have made the folder since the stat above.
    if (os::mkdir(folder.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
        return error_or(EIO);
    return sync_folder(parent);
}


std::string random_letters()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = 0;
#if ORBELIN_LINUX_FAST_PATHS
    // GRND_NONBLOCK fails instead of waiting when the system's random pool is not ready yet; the
    // seed then rests on the values mixed in below.
    if (os::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof seed))
        seed = 0;
#endif
    // Time, process and a count: a name taken by chance is simply tried again.
    seed ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
            ^ (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(0x9E3779B97F4A7C15u);
    // Spreads the high bits, where the process number lies, into the low ones that choose the
    // letters.
    seed ^= seed >> 31;
    seed *= 0xBF58476D1CE4E5B9u;
    seed ^= seed >> 29;
    std::string letters;
    // Writes the seed's six lowest digits in base 62, lowest first; the terminating zero of kChars
    // is not counted. A seed of 63 would give "BBAAAA".
    for (int i = 0; i < 6; ++i, seed /= sizeof kChars - 1)
        letters += kChars[seed % (sizeof kChars - 1)];
    return letters;
}

std::string absolute_path(const std::string& path)
{
    // realpath allocates its result with malloc, hence the free. It fails for a path that does not
    // exist, such as a file still to be made, and the steps below then join the text without
    // resolving links or "..".
    if (char* real = os::realpath(path.c_str(), nullptr)) {
        std::string result(real);
        std::free(real);
        return result;
    }
    if (!path.empty() && path.front() == '/')
        return path;
    char* cwd = os::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    // Frees the buffer after the returned string is built, also when building it throws.
    struct Freer {
        char* bytes;
        ~Freer() { std::free(bytes); }
    } freer{cwd};
    return std::string(cwd) + "/" + path;
}

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string name_of(const std::string& path)
{
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}

bool is_separator(char c)
{
    return c == '/';
}

std::string joined_path(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    // The empty check comes first because back() needs a character. A folder that ends in "/" gets
    // no second one: "/" and "a" give "/a".
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

std::string root_of(const std::string& path)
{
    return !path.empty() && path.front() == '/' ? "/" : "";
}

std::size_t longest_name()
{
    // Counted in bytes, so a name with multibyte UTF-8 characters reaches it with fewer
    // characters.
    return NAME_MAX;
}

// The XDG base directory rules: a relative $XDG_STATE_HOME is to be ignored.
std::string state_folder()
{
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/orbelin";
    // An absolute $HOME comes first, then the user database's entry for the real user ID.
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/')
        home = env;
    else if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        home = user->pw_dir;
    return home.empty() ? std::string() : home + "/.local/state/orbelin";
}

} // namespace orbelin::platform
