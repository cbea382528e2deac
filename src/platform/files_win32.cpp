// The files of files.h on Windows. An open file is a C runtime descriptor over a Win32 handle
// (_open_osfhandle), so that the code above keeps its int; every call goes to the handle.
// Paths are UTF-8 here and UTF-16 for the system, absolute and with the \\?\ prefix, which
// lifts the 260-character limit.
#include "files.h"
#include "win32_calls.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winioctl.h>

namespace orbelin::platform {

namespace {

int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANNOT_MAKE: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
    case ERROR_USER_MAPPED_FILE: return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED: // wine, for some information classes
    case ERROR_INVALID_FUNCTION: return EOPNOTSUPP;
    case ERROR_CANT_RESOLVE_FILENAME: return ELOOP;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER: return EINVAL;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    default: return EIO;
    }
}

int last_error()
{
    return errno_of(::GetLastError());
}

std::wstring wide(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

// The path as the system's calls take it: absolute, backslashes, with the long-path prefix.
std::wstring system_path(const std::string& path)
{
    std::wstring given = wide(path.empty() ? std::string(".") : path);
    std::replace(given.begin(), given.end(), L'/', L'\\');
    if (given.rfind(L"\\\\?\\", 0) == 0)
        return given;
    const DWORD size = ::GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return given;
    std::wstring full(size, L'\0');
    const DWORD got = ::GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
    full.resize(got);
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

HANDLE handle_of(int fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

File adopt(HANDLE handle, int& error)
{
    if (handle == INVALID_HANDLE_VALUE) {
        error = last_error();
        return File();
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (fd < 0) {
        error = EMFILE;
        os::CloseHandle(handle);
        return File();
    }
    error = 0;
    return File(fd);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Windows counts 100 ns from 1601; the rest of Orbelin counts from 1970.
void unix_time(LARGE_INTEGER time, std::int64_t& sec, std::int64_t& nsec)
{
    const std::int64_t since_1970 = time.QuadPart - 116444736000000000LL;
    sec = since_1970 / 10000000;
    nsec = (since_1970 % 10000000) * 100;
}

int fill(HANDLE handle, FileInfo& info)
{
    info = FileInfo{};
    BY_HANDLE_FILE_INFORMATION about;
    FILE_BASIC_INFO basic;
    if (!os::GetFileInformationByHandle(handle, &about)
        || !os::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return last_error();
    const bool folder = about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // Only symbolic links and junctions lead elsewhere; other reparse points (OneDrive's files
    // on demand, deduplicated files) are the file itself.
    bool link = false;
    if (about.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag{};
        link = !os::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)
               || tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
    }
    info.kind = link ? Kind::Link
                : folder                                              ? Kind::Folder
                : os::GetFileType(handle) == FILE_TYPE_DISK             ? Kind::Regular
                                                                      : Kind::Other;
    info.size = (std::uint64_t{about.nFileSizeHigh} << 32) | about.nFileSizeLow;
    info.device = about.dwVolumeSerialNumber;
    info.inode = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
    // No permission bits: read-only is the one attribute that says as much.
    info.mode = (folder ? 0777u : 0666u) & (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? ~0222u : ~0u);
    unix_time(basic.LastWriteTime, info.mtime_sec, info.mtime_nsec);
    unix_time(basic.ChangeTime, info.ctime_sec, info.ctime_nsec);
    return 0;
}

// Opened only to be looked at; a link itself when `follow` is false.
HANDLE open_to_look(const std::wstring& path, bool follow)
{
    return os::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

int info_at_path(const std::wstring& path, bool follow, FileInfo& info)
{
    info = FileInfo{};
    HANDLE handle = open_to_look(path, follow);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = last_error();
        return error == ENOENT ? 0 : error;
    }
    const int error = fill(handle, info);
    os::CloseHandle(handle);
    return error;
}

File open_path(const std::wstring& path, Access access, bool follow, int& error)
{
    const DWORD rights = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const DWORD how = access == Access::Create ? CREATE_NEW : OPEN_EXISTING;
    // A folder opens for reading, as on POSIX systems; what it is shows in info_of.
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (access == Access::Read ? FILE_FLAG_BACKUP_SEMANTICS : 0);
    if (!follow)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    File file = adopt(os::CreateFileW(path.c_str(), rights, kShareAll, nullptr, how, flags, nullptr), error);
    if (error == EACCES && access != Access::Read) {
        FileInfo info;
        if (info_at_path(path, false, info) == 0 && info.kind == Kind::Folder)
            error = EISDIR;
    }
    if (file.is_open() && !follow) {
        FileInfo info;
        if (int failed = fill(handle_of(file.fd()), info)) {
            error = failed;
            return File();
        }
        if (info.kind == Kind::Link) {
            error = ELOOP;
            return File();
        }
    }
    return file;
}

// The folder's path with a backslash at its end, once the path is seen to lead to the folder
// held open still: Win32 has no calls relative to an open folder.
int checked_path_of(const Folder& folder, std::wstring& path)
{
    FileInfo held, now;
    if (int error = fill(handle_of(folder.fd()), held))
        return error;
    path = system_path(folder.path());
    if (int error = info_at_path(path, false, now))
        return error;
    if (now.kind != Kind::Folder || now.device != held.device || now.inode != held.inode)
        return ENOENT;
    if (path.back() != L'\\')
        path += L'\\';
    return 0;
}

// The path of `name` in `folder`.
int path_in(const Folder& folder, const char* name, std::wstring& path)
{
    if (int error = checked_path_of(folder, path))
        return error;
    path += wide(name);
    return 0;
}

// The paths of two names in `folder`, the folder checked once.
int paths_in(const Folder& folder, const char* from, const char* to, std::wstring& from_path,
             std::wstring& to_path)
{
    std::wstring in;
    if (int error = checked_path_of(folder, in))
        return error;
    from_path = in + wide(from);
    to_path = in + wide(to);
    return 0;
}

Folder open_folder_path(const std::string& path, bool follow, int& error)
{
    const std::wstring system = system_path(path);
    File handle = adopt(os::CreateFileW(system.c_str(), FILE_READ_ATTRIBUTES | FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                      kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT),
                                      nullptr),
                        error);
    if (!handle.is_open())
        return Folder();
    FileInfo info;
    if ((error = fill(handle_of(handle.fd()), info)))
        return Folder();
    if (info.kind != Kind::Folder) {
        error = info.kind == Kind::Link ? ELOOP : ENOTDIR;
        return Folder();
    }
    return Folder(std::move(handle), narrow(system));
}

// A symbolic link's or a junction's reparse data, laid out as the system gives it.
struct ReparseData {
    ULONG tag;
    USHORT data_length;
    USHORT reserved;
    USHORT substitute_offset;
    USHORT substitute_length;
    USHORT print_offset;
    USHORT print_length;
};

int list_path(const std::wstring& folder, std::vector<std::string>& names)
{
    WIN32_FIND_DATAW found;
    HANDLE search = os::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                       nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return last_error();
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(narrow(name));
    } while (os::FindNextFileW(search, &found));
    const DWORD end = ::GetLastError();
    os::FindClose(search);
    return end == ERROR_NO_MORE_FILES ? 0 : errno_of(end);
}

// Folders keep their entries on disk by themselves on Windows' file systems once the renames
// are written through; flushing one takes write access, which is tried and else let go.
int sync_path(const std::wstring& folder)
{
    HANDLE handle = os::CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const int error = last_error();
        return error == ENOENT ? error : 0;
    }
    os::FlushFileBuffers(handle);
    os::CloseHandle(handle);
    return 0;
}

// FILE_RENAME_INFO with the flags of FileRenameInfoEx, which older headers lack.
constexpr DWORD kRenameReplace = 0x1;       // FILE_RENAME_FLAG_REPLACE_IF_EXISTS
constexpr DWORD kRenamePosix = 0x2;         // FILE_RENAME_FLAG_POSIX_SEMANTICS
constexpr int kFileRenameInfoEx = 22;       // FILE_INFO_BY_HANDLE_CLASS FileRenameInfoEx
struct RenameInfo {
    DWORD flags;
    HANDLE root;
    DWORD name_bytes;
    WCHAR name[1];
};

} // namespace

void File::close()
{
    if (fd_ >= 0)
        os::_close(fd_);
    fd_ = -1;
}

int info_of(const std::string& path, FileInfo& info)
{
    return info_at_path(system_path(path), true, info);
}

int link_info_of(const std::string& path, FileInfo& info)
{
    return info_at_path(system_path(path), false, info);
}

int info_of(const File& file, FileInfo& info)
{
    return fill(handle_of(file.fd()), info);
}

File open_file(const std::string& path, Access access, int& error)
{
    return open_path(system_path(path), access, true, error);
}

int write_all(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, std::size_t{1} << 30);
        DWORD written = 0;
        if (!os::WriteFile(handle_of(fd), bytes.data() + done, static_cast<DWORD>(chunk), &written, nullptr))
            return last_error();
        if (written == 0)
            return EIO;
        done += written;
    }
    return 0;
}

int write_all(const File& file, std::string_view bytes)
{
    return write_all(file.fd(), bytes);
}

// ReadFile and WriteFile at an offset move the file's position too, unlike pread and pwrite;
// the code above seeks before it reads or writes in order, so that is not put back.
int write_all_at(int fd, std::string_view bytes, std::uint64_t offset)
{
    while (!bytes.empty()) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), std::size_t{1} << 30));
        if (!os::WriteFile(handle_of(fd), bytes.data(), chunk, &written, &at))
            return last_error();
        if (written == 0)
            return EIO;
        bytes.remove_prefix(written);
        offset += written;
    }
    return 0;
}

int read_at(int fd, char* bytes, std::size_t size, std::uint64_t offset, std::size_t& got)
{
    got = 0;
    while (got < size) {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset + got);
        at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - got, std::size_t{1} << 30));
        if (!os::ReadFile(handle_of(fd), bytes + got, chunk, &read, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return last_error();
        }
        if (read == 0)
            break;
        got += read;
    }
    return 0;
}

int seek(int fd, std::uint64_t offset)
{
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return os::SetFilePointerEx(handle_of(fd), to, nullptr, FILE_BEGIN) ? 0 : last_error();
}

int position(int fd, std::uint64_t& offset)
{
    LARGE_INTEGER none{}, at;
    if (!os::SetFilePointerEx(handle_of(fd), none, &at, FILE_CURRENT))
        return last_error();
    offset = static_cast<std::uint64_t>(at.QuadPart);
    return 0;
}

int truncate(int fd, std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end;
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return os::SetFileInformationByHandle(handle_of(fd), FileEndOfFileInfo, &end, sizeof end) ? 0 : last_error();
}

int reserve(int fd, std::uint64_t size)
{
    // Takes the clusters without moving the end of the file.
    FILE_ALLOCATION_INFO space;
    space.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (os::SetFileInformationByHandle(handle_of(fd), FileAllocationInfo, &space, sizeof space))
        return 0;
    const int error = last_error();
    return error == EOPNOTSUPP || error == EINVAL ? 0 : error;
}

int sync(int fd)
{
    if (os::FlushFileBuffers(handle_of(fd)))
        return 0;
    const int error = last_error();
    return error == EOPNOTSUPP ? 0 : error;
}

int set_mode(int fd, unsigned mode)
{
    // The one permission Windows keeps in a file's attributes: no one may write it.
    FILE_BASIC_INFO basic;
    if (!os::GetFileInformationByHandleEx(handle_of(fd), FileBasicInfo, &basic, sizeof basic))
        return last_error();
    const DWORD attributes = (mode & 0222) ? basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY
                                           : basic.FileAttributes | FILE_ATTRIBUTE_READONLY;
    if (attributes == basic.FileAttributes)
        return 0;
    basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = basic.LastWriteTime.QuadPart
        = basic.ChangeTime.QuadPart = 0; // 0: left as they are
    return os::SetFileInformationByHandle(handle_of(fd), FileBasicInfo, &basic, sizeof basic) ? 0 : last_error();
}

int set_owner(int, unsigned, unsigned)
{
    return EPERM;
}

// Owners are not compared on Windows: a file the user can open is taken as the user's.
bool is_own(const FileInfo&)
{
    return true;
}

int try_lock(int fd)
{
    // Windows' locks are mandatory: a lock on the bytes would stop other readers. The lock is
    // therefore on one byte past any file's end, which no one reads, and stays a sign only.
    OVERLAPPED at{};
    at.Offset = MAXDWORD - 1;
    at.OffsetHigh = MAXDWORD;
    if (os::LockFileEx(handle_of(fd), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EWOULDBLOCK : errno_of(error);
}

Folder open_folder(const std::string& path, int& error)
{
    return open_folder_path(path, true, error);
}

Folder open_folder_at(const Folder& in, const char* name, int& error)
{
    std::wstring path;
    if ((error = path_in(in, name, path)))
        return Folder();
    // The long-path prefix turns off the folding of "..": it is taken off the path here.
    if (std::string_view(name) == "..")
        return open_folder_path(folder_of(in.path()), true, error);
    return open_folder_path(narrow(path), false, error);
}

int info_of(const Folder& folder, FileInfo& info)
{
    return fill(handle_of(folder.fd()), info);
}

int info_at(const Folder& folder, const char* name, FileInfo& info)
{
    std::wstring path;
    if (int error = path_in(folder, name, path))
        return error;
    return info_at_path(path, false, info);
}

int read_link_at(const Folder& folder, const char* name, std::string& to)
{
    std::wstring path;
    if (int error = path_in(folder, name, path))
        return error;
    HANDLE handle = open_to_look(path, false);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    alignas(ULONG) char buffer[MAXIMUM_REPARSE_DATA_BUFFER_SIZE];
    DWORD got = 0;
    const bool read = os::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, sizeof buffer, &got,
                                        nullptr);
    const int error = read ? 0 : last_error();
    os::CloseHandle(handle);
    if (error)
        return error == EOPNOTSUPP ? EINVAL : error;
    ReparseData head;
    std::memcpy(&head, buffer, sizeof head);
    // A symbolic link has a flags field before its path buffer, a junction none.
    std::size_t paths = sizeof head;
    if (head.tag == IO_REPARSE_TAG_SYMLINK)
        paths += sizeof(ULONG);
    else if (head.tag != IO_REPARSE_TAG_MOUNT_POINT)
        return EINVAL;
    if (paths + head.print_offset + head.print_length > got)
        return EIO;
    std::wstring text(head.print_length / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), buffer + paths + head.print_offset, head.print_length);
    if (text.empty() && paths + head.substitute_offset + head.substitute_length <= got) {
        text.resize(head.substitute_length / sizeof(wchar_t));
        std::memcpy(text.data(), buffer + paths + head.substitute_offset, head.substitute_length);
        if (text.rfind(L"\\??\\", 0) == 0)
            text.erase(0, 4);
    }
    to = narrow(text);
    return 0;
}

File open_file_at(const Folder& folder, const char* name, Access access, int& error)
{
    std::wstring path;
    if ((error = path_in(folder, name, path)))
        return File();
    return open_path(path, access, false, error);
}

int rename_at(const Folder& folder, const char* from, const char* to)
{
    std::wstring from_path, to_path;
    if (int error = paths_in(folder, from, to, from_path, to_path))
        return error;
    // POSIX semantics: the name changes over at once, even while the file replaced is open.
    HANDLE handle = os::CreateFileW(from_path.c_str(), DELETE | SYNCHRONIZE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return last_error();
    const std::size_t size = sizeof(RenameInfo) + to_path.size() * sizeof(wchar_t);
    std::vector<char> bytes(size, 0);
    auto* info = reinterpret_cast<RenameInfo*>(bytes.data());
    info->flags = kRenameReplace | kRenamePosix;
    info->name_bytes = static_cast<DWORD>(to_path.size() * sizeof(wchar_t));
    std::memcpy(info->name, to_path.c_str(), info->name_bytes);
    const bool renamed = os::SetFileInformationByHandle(
        handle, static_cast<FILE_INFO_BY_HANDLE_CLASS>(kFileRenameInfoEx), info, static_cast<DWORD>(size));
    const DWORD failure = renamed ? 0 : ::GetLastError();
    os::FlushFileBuffers(handle);
    os::CloseHandle(handle);
    if (renamed)
        return 0;
    // Before Windows 10 1809, on FAT, and under wine: the rename that replaces, written through.
    if (failure != ERROR_INVALID_PARAMETER && failure != ERROR_NOT_SUPPORTED && failure != ERROR_INVALID_FUNCTION
        && failure != ERROR_CALL_NOT_IMPLEMENTED)
        return errno_of(failure);
    if (os::MoveFileExW(from_path.c_str(), to_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    // A file open elsewhere (with FILE_SHARE_DELETE, as Orbelin opens its own) cannot be
    // replaced by a rename without POSIX semantics; ReplaceFileW swaps the contents in instead.
    const DWORD moved = ::GetLastError();
    if (moved != ERROR_ACCESS_DENIED
        || !os::ReplaceFileW(to_path.c_str(), from_path.c_str(), nullptr,
                           REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS,
                           nullptr, nullptr))
        return errno_of(moved);
    return 0;
}

int rename_if_free_at(const Folder& folder, const char* from, const char* to)
{
    std::wstring from_path, to_path;
    if (int error = paths_in(folder, from, to, from_path, to_path))
        return error;
    // Without MOVEFILE_REPLACE_EXISTING a taken name fails the rename in one step.
    return os::MoveFileExW(from_path.c_str(), to_path.c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : last_error();
}

int link_at(const Folder& folder, const char* from, const char* to)
{
    std::wstring from_path, to_path;
    if (int error = paths_in(folder, from, to, from_path, to_path))
        return error;
    // FAT has no hard links: ERROR_INVALID_FUNCTION or ERROR_NOT_SUPPORTED, both EOPNOTSUPP.
    return os::CreateHardLinkW(to_path.c_str(), from_path.c_str(), nullptr) ? 0 : last_error();
}

int link_into(const Folder& from_folder, const char* from, const Folder& into, const char* to)
{
    std::wstring from_path, to_path;
    if (int error = path_in(from_folder, from, from_path))
        return error;
    if (int error = path_in(into, to, to_path))
        return error;
    return os::CreateHardLinkW(to_path.c_str(), from_path.c_str(), nullptr) ? 0 : last_error();
}

int remove_at(const Folder& folder, const char* name)
{
    std::wstring path;
    if (int error = path_in(folder, name, path))
        return error;
    return os::DeleteFileW(path.c_str()) ? 0 : last_error();
}

int list_folder(const Folder& folder, std::vector<std::string>& names)
{
    std::wstring path;
    if (int error = path_in(folder, ".", path))
        return error;
    path.resize(path.size() - 2); // the "\." that path_in added
    return list_path(path, names);
}

int sync_folder(const Folder& folder)
{
    return sync_path(system_path(folder.path()));
}

// No file without a name on Windows: the durable-file code then writes under a temporary name.
File make_unnamed_file(const Folder&, unsigned, int& error)
{
    error = EOPNOTSUPP;
    return File();
}

int name_unnamed_file(const File&, const Folder&, const char*)
{
    return EOPNOTSUPP;
}

int remove_file(const std::string& path)
{
    return os::DeleteFileW(system_path(path).c_str()) ? 0 : last_error();
}

int list_folder(const std::string& folder, std::vector<std::string>& names)
{
    return list_path(system_path(folder), names);
}

int sync_folder(const std::string& folder)
{
    return sync_path(system_path(folder));
}

int free_space(const std::string& folder, std::uint64_t& bytes)
{
    ULARGE_INTEGER available;
    if (!os::GetDiskFreeSpaceExW(system_path(folder).c_str(), &available, nullptr, nullptr))
        return last_error();
    bytes = available.QuadPart;
    return 0;
}

int make_folders(const std::string& folder, unsigned mode)
{
    FileInfo info;
    if (int error = info_of(folder, info))
        return error;
    if (info.kind != Kind::Missing)
        return info.kind == Kind::Folder ? 0 : ENOTDIR;
    const std::string parent = folder_of(folder);
    if (parent != folder) {
        if (int error = make_folders(parent, mode))
            return error;
    }
    if (!os::CreateDirectoryW(system_path(folder).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return last_error();
    return 0;
}

std::string random_letters()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<std::uint64_t> counter{0};
    // Time, process and a count: a name taken by chance is simply tried again.
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
                         ^ (std::uint64_t{::GetCurrentProcessId()} << 32)
                         ^ counter.fetch_add(0x9E3779B97F4A7C15u);
    seed ^= seed >> 31;
    seed *= 0xBF58476D1CE4E5B9u;
    seed ^= seed >> 29;
    std::string letters;
    for (int i = 0; i < 6; ++i, seed /= sizeof kChars - 1)
        letters += kChars[seed % (sizeof kChars - 1)];
    return letters;
}

std::string absolute_path(const std::string& path)
{
    const std::wstring system = system_path(path);
    HANDLE handle = open_to_look(system, true);
    std::wstring result = system;
    if (handle != INVALID_HANDLE_VALUE) {
        const DWORD size = os::GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED);
        if (size > 0) {
            std::wstring final(size, L'\0');
            final.resize(os::GetFinalPathNameByHandleW(handle, final.data(), size, FILE_NAME_NORMALIZED));
            result = final;
        }
        os::CloseHandle(handle);
    }
    // Shown to the user: without the long-path prefix.
    if (result.rfind(L"\\\\?\\UNC\\", 0) == 0)
        result = L"\\\\" + result.substr(8);
    else if (result.rfind(L"\\\\?\\", 0) == 0)
        result.erase(0, 4);
    return narrow(result);
}

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

std::string joined_path(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (path.empty() || !is_separator(path.back()))
        path += '\\';
    path += name;
    return path;
}

std::string root_of(const std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && is_separator(path[2]))
        return path.substr(0, 3);
    if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
        // \\server\share\ (and \\?\C:\ as \\?\ followed by a drive)
        std::size_t at = 2, parts = 0;
        while (at < path.size() && parts < 2) {
            if (is_separator(path[at]))
                ++parts;
            ++at;
        }
        if (path.compare(0, 4, "\\\\?\\") == 0 && path.size() >= 7 && path[5] == ':')
            return path.substr(0, 7);
        return path.substr(0, at);
    }
    return !path.empty() && is_separator(path[0]) ? path.substr(0, 1) : "";
}

std::string folder_of(const std::string& path)
{
    const std::string root = root_of(path);
    const auto after = std::find_if(path.rbegin(), path.rend(), is_separator).base();
    const std::size_t slash = static_cast<std::size_t>(after - path.begin());
    if (slash == 0)
        return ".";
    if (slash <= root.size())
        return root;
    return path.substr(0, slash - 1);
}

std::string name_of(const std::string& path)
{
    const auto after = std::find_if(path.rbegin(), path.rend(), is_separator).base();
    return std::string(after, path.end());
}

std::size_t longest_name()
{
    return 255;
}

std::string state_folder()
{
    const wchar_t* local = ::_wgetenv(L"LOCALAPPDATA");
    return local && local[0] ? narrow(local) + "\\orbelin" : std::string();
}

} // namespace orbelin::platform
