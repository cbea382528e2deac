// Files and folders as the operating system gives them: the only code in Orbelin that makes
// file system calls. Every call answers 0 or the errno of its failure (never throws), so that
// the code above can tell the user the cause in its own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orbelin::platform {

// An open file, closed when it goes. Moved, never copied: one owner, one close.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    File& operator=(File&& other) noexcept
    {
        if (this != &other) {
            close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File() { close(); }

    int fd() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
};

// An open folder, to which the *_at calls below are relative: it stays the folder that was
// opened, whatever later happens to the path that led to it. Linux opens it with O_PATH (no
// read permission needed); elsewhere it is opened for reading. Windows has no calls relative
// to an open folder: there the calls join the folder's path, kept here, and first check that
// the path still leads to the folder held open (a folder swapped in between the check and the
// call goes unseen there).
class Folder {
public:
    Folder() = default;
    explicit Folder(File handle, std::string path = {}) : handle_(std::move(handle)), path_(std::move(path)) {}
    int fd() const { return handle_.fd(); }
    bool is_open() const { return handle_.is_open(); }
    const std::string& path() const { return path_; }

private:
    File handle_;
    std::string path_;
};

enum class Kind { Missing, Regular, Folder, Link, Other };

struct FileInfo {
    Kind kind = Kind::Missing;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0; // the permission bits (07777)
    unsigned owner = 0;
    unsigned group = 0;
    std::int64_t mtime_sec = 0, mtime_nsec = 0;
    std::int64_t ctime_sec = 0, ctime_nsec = 0;
};

// What `path` names, following symbolic links (info_of) or not (link_info_of). A path where
// nothing is (also a dangling link) gives Kind::Missing and 0.
int info_of(const std::string& path, FileInfo& info);
int link_info_of(const std::string& path, FileInfo& info);
int info_of(const File& file, FileInfo& info);

enum class Access {
    Read,      // never waits for a writer, even on a FIFO
    ReadWrite, // an existing file, written in place
    Create,    // a new file (0666 less the umask); EEXIST when the name is taken
};
File open_file(const std::string& path, Access access, int& error);

// All of `bytes`: at the file's position, or at `offset`.
int write_all(const File& file, std::string_view bytes);
int write_all(int fd, std::string_view bytes);
int write_all_at(int fd, std::string_view bytes, std::uint64_t offset);
// Up to `size` bytes from `offset`; `got` is less only at the end of the file.
int read_at(int fd, char* bytes, std::size_t size, std::uint64_t offset, std::size_t& got);
int seek(int fd, std::uint64_t offset);
int position(int fd, std::uint64_t& offset);
int truncate(int fd, std::uint64_t size);
// Reserves `size` bytes on disk, so that a full disk shows before anything is overwritten. A file
// system that cannot reserve counts as done.
int reserve(int fd, std::uint64_t size);
int sync(int fd);
int set_mode(int fd, unsigned mode);
// Only root may give a file away; anyone else gets EPERM.
int set_owner(int fd, unsigned owner, unsigned group);
bool is_own(const FileInfo& info);

// An exclusive lock on an open file (0, or EWOULDBLOCK while another holds it), released when
// the file is closed. A file system without locks answers with its errno.
int try_lock(int fd);

// Calls relative to an open folder, on a name in it (no "/"). None follows a symbolic link at
// the name itself: a link there is judged as the link it is (open_file_at: ELOOP).
Folder open_folder(const std::string& path, int& error);
// The folder `name` in `in` (also ".."); ENOTDIR or ELOOP when it is no folder or a link.
Folder open_folder_at(const Folder& in, const char* name, int& error);
int info_of(const Folder& folder, FileInfo& info);
int info_at(const Folder& folder, const char* name, FileInfo& info);
int read_link_at(const Folder& folder, const char* name, std::string& to);
File open_file_at(const Folder& folder, const char* name, Access access, int& error);
int rename_at(const Folder& folder, const char* from, const char* to);
// Renames only while `to` is free (EEXIST otherwise), for file systems without hard links. Where
// the system cannot make that one step, the name is checked first: the caller holds the lock
// that keeps other saves of the file away meanwhile.
int rename_if_free_at(const Folder& folder, const char* from, const char* to);
int link_at(const Folder& folder, const char* from, const char* to);
// A second name `to` in the folder `into` for the file `from` in `from_folder`: EEXIST when the
// name is taken, EXDEV when the two lie on different file systems, EPERM or EOPNOTSUPP where the
// file system has no hard links.
int link_into(const Folder& from_folder, const char* from, const Folder& into, const char* to);
int remove_at(const Folder& folder, const char* name);
int list_folder(const Folder& folder, std::vector<std::string>& names);
int sync_folder(const Folder& folder);
// A file with no name in `folder`, which a kill leaves nowhere (Linux: O_TMPFILE), made with
// `mode`; not open when the system or the file system has none, with `error` telling why.
File make_unnamed_file(const Folder& folder, unsigned mode, int& error);
// Gives a file made by make_unnamed_file the free name `name`. It names the file through
// /proc, which a chroot or a container may lack: any failure is answered with its errno.
int name_unnamed_file(const File& file, const Folder& folder, const char* name);

int remove_file(const std::string& path);
int list_folder(const std::string& folder, std::vector<std::string>& names);
// Flushes a folder's entries to disk, so that a file made or renamed in it lasts. A file system
// that cannot flush a folder counts as done.
int sync_folder(const std::string& folder);
// The bytes an unprivileged user may still write on the file system that holds `folder`.
int free_space(const std::string& folder, std::uint64_t& bytes);
// Makes the folder and any missing parents, each on disk before the next relies on it.
int make_folders(const std::string& folder, unsigned mode);

// Six letters and digits, different at each call, for the name of a temporary file.
std::string random_letters();

// The path with symbolic links resolved when it exists; otherwise joined to the working
// directory when relative. Falls back to `path` itself when neither can be found.
std::string absolute_path(const std::string& path);
// The folder part of a path ("." for a bare name, "/" for a file in the root), and its name.
// Windows takes a backslash as well as "/" between names, and roots such as "C:" and a backslash.
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);
bool is_separator(char c);
// `name` in `folder`, joined with the system's separator ("/"; Windows: a backslash).
std::string joined_path(const std::string& folder, std::string_view name);
// The root an absolute path starts with ("/"; on Windows also "C:\\" or "\\\\server\\share\\"),
// empty for a relative path.
std::string root_of(const std::string& path);
// The longest name a folder entry can have.
std::size_t longest_name();

// Orbelin's state folder: $XDG_STATE_HOME/orbelin, else ~/.local/state/orbelin; on Windows
// %LOCALAPPDATA%\orbelin. Empty when there is no home folder.
std::string state_folder();

} // namespace orbelin::platform
