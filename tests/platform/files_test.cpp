// The seam's file calls, as the durable-file and save code use them, on the backend that is
// built (POSIX, or Win32 under wine).
#include "file_bytes.h"
#include "files.h"
#include "system_calls.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orbelin::platform {
namespace {

using test::put;
using test::slurp;

std::string read_all(const File& file)
{
    std::string bytes(64, '\0');
    std::size_t got = 0;
    EXPECT_EQ(read_at(file.fd(), bytes.data(), bytes.size(), 0, got), 0);
    bytes.resize(got);
    return bytes;
}

TEST(PathParts, SplitByTheSystemsRules)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* root;
    };
    const Case cases[] = {
        {"data.js", ".", "data.js", ""},
        {"map/data.js", "map", "data.js", ""},
        {"/data.js", "/", "data.js", "/"},
        {"/a/b/data.js", "/a/b", "data.js", "/"},
#ifdef _WIN32
        {"map\\data.js", "map", "data.js", ""},
        {"C:\\data.js", "C:\\", "data.js", "C:\\"},
        {"C:/sites/data.js", "C:/sites", "data.js", "C:/"},
        {"\\\\server\\share\\data.js", "\\\\server\\share\\", "data.js", "\\\\server\\share\\"},
#else
        {"map\\data.js", ".", "map\\data.js", ""}, // a backslash is part of a POSIX name
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folder_of(c.path), c.folder);
        EXPECT_EQ(name_of(c.path), c.name);
        EXPECT_EQ(root_of(c.path), c.root);
    }
    EXPECT_EQ(joined_path("/", "data.js"), "/data.js");
#ifdef _WIN32
    EXPECT_EQ(joined_path("C:\\sites", "data.js"), "C:\\sites\\data.js");
    EXPECT_EQ(joined_path("C:\\", "data.js"), "C:\\data.js");
#else
    EXPECT_EQ(joined_path("/sites", "data.js"), "/sites/data.js");
#endif
}

class FolderCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        int error = -1;
        folder_ = open_folder(dir_.path(), error);
        ASSERT_EQ(error, 0);
    }
    std::string at(const char* name) const { return dir_.at(name); }

    test::TemporaryFolder dir_;
    Folder folder_;
};

TEST_F(FolderCalls, MakeWriteRenameAndRemove)
{
    int error = -1;
    {
        File made = open_file_at(folder_, "nieuw.tmp", Access::Create, error);
        ASSERT_EQ(error, 0);
        ASSERT_EQ(write_all(made, "nieuw"), 0);
        ASSERT_EQ(sync(made.fd()), 0);
        File again = open_file_at(folder_, "nieuw.tmp", Access::Create, error);
        EXPECT_EQ(error, EEXIST);
    }
    put(at("data.js"), "oud");
    // The file replaced may be open: a reader keeps what it had.
    File reader = open_file(at("data.js"), Access::Read, error);
    ASSERT_EQ(error, 0);

    EXPECT_EQ(rename_if_free_at(folder_, "nieuw.tmp", "data.js"), EEXIST);
    ASSERT_EQ(rename_at(folder_, "nieuw.tmp", "data.js"), 0);
    EXPECT_EQ(slurp(at("data.js")), "nieuw");
    EXPECT_EQ(read_all(reader), "oud");
    reader.close(); // Windows keeps a replaced file that is still open until it is closed

    FileInfo info;
    ASSERT_EQ(info_at(folder_, "nieuw.tmp", info), 0);
    EXPECT_EQ(info.kind, Kind::Missing);
    ASSERT_EQ(info_at(folder_, "data.js", info), 0);
    EXPECT_EQ(info.kind, Kind::Regular);
    EXPECT_EQ(info.size, 5u);

    // A hard link, or the answer of a file system without them, which the save code takes.
    const int linked = link_at(folder_, "data.js", "data.js.bak");
    EXPECT_TRUE(linked == 0 || linked == EOPNOTSUPP || linked == EPERM) << linked;
    ASSERT_EQ(rename_if_free_at(folder_, "data.js", "verplaatst.js"), 0);
    std::vector<std::string> names;
    ASSERT_EQ(list_folder(folder_, names), 0);
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected = linked == 0 ? std::vector<std::string>{"data.js.bak", "verplaatst.js"}
                                                          : std::vector<std::string>{"verplaatst.js"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(remove_at(folder_, "verplaatst.js"), 0);
    EXPECT_EQ(remove_at(folder_, "verplaatst.js"), ENOENT);
}

TEST_F(FolderCalls, ErrorsComeAsErrno)
{
    int error = 0;
    File missing = open_file_at(folder_, "ontbreekt.js", Access::Read, error);
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(error, ENOENT);
    missing = open_file(at("geen-map/data.js"), Access::Read, error);
    EXPECT_EQ(error, ENOENT);

    std::filesystem::create_directory(at("map"));
    File folder_as_file = open_file_at(folder_, "map", Access::ReadWrite, error);
    EXPECT_EQ(error, EISDIR);
    Folder not_folder = open_folder_at(folder_, "ontbreekt", error);
    EXPECT_EQ(error, ENOENT);
    put(at("bestand.js"), "x");
    not_folder = open_folder_at(folder_, "bestand.js", error);
    EXPECT_EQ(error, ENOTDIR);
}

// One save at a time: a second handle cannot take the lock, yet may still read the file.
TEST_F(FolderCalls, LockKeepsOtherSavesOutButNotReaders)
{
    put(at("data.js"), "inhoud");
    int error = -1;
    File first = open_file(at("data.js"), Access::ReadWrite, error);
    ASSERT_EQ(error, 0);
    File second = open_file(at("data.js"), Access::ReadWrite, error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(try_lock(first.fd()), 0);
    EXPECT_EQ(try_lock(second.fd()), EWOULDBLOCK);
    EXPECT_EQ(read_all(second), "inhoud");
    first.close();
    EXPECT_EQ(try_lock(second.fd()), 0);
}

// A folder held open stays the folder meant: after its path is taken by another folder, a call
// relative to it reaches the file in the folder held (POSIX) or fails (Windows), but never
// the file of the same name in the folder that came in its place.
TEST_F(FolderCalls, HeldFolderIsNotSwappedUnderneath)
{
    std::filesystem::create_directory(at("map"));
    put(at("map/data.js"), "oorspronkelijk");
    int error = -1;
    Folder held = open_folder(at("map"), error);
    ASSERT_EQ(error, 0);
    std::filesystem::rename(at("map"), at("weg"));
    std::filesystem::create_directory(at("map"));
    put(at("map/data.js"), "ondergeschoven");

    File file = open_file_at(held, "data.js", Access::Read, error);
    if (error == 0)
        EXPECT_EQ(read_all(file), "oorspronkelijk");
    else
        EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(slurp(at("map/data.js")), "ondergeschoven");
}

TEST_F(FolderCalls, FileInfoTellsIdentityAndKind)
{
    put(at("a.js"), "aaa");
    put(at("b.js"), "bbbb");
    FileInfo a, b, again, folder;
    ASSERT_EQ(info_of(at("a.js"), a), 0);
    ASSERT_EQ(info_of(at("b.js"), b), 0);
    int error = -1;
    File open = open_file(at("a.js"), Access::Read, error);
    ASSERT_EQ(info_of(open, again), 0);
    EXPECT_EQ(a.kind, Kind::Regular);
    EXPECT_EQ(a.size, 3u);
    EXPECT_EQ(again.inode, a.inode);
    EXPECT_EQ(again.device, a.device);
    EXPECT_NE(b.inode, a.inode);
    EXPECT_GT(a.mtime_sec, 1600000000); // after 2020: the epoch is 1970's on every system
    ASSERT_EQ(info_of(folder_, folder), 0);
    EXPECT_EQ(folder.kind, Kind::Folder);
    ASSERT_EQ(info_of(at("ontbreekt.js"), a), 0);
    EXPECT_EQ(a.kind, Kind::Missing);
}

// A test replaces one call of the table and puts it back; the seam's calls go through it.
#ifdef _WIN32
constexpr Call kSyncCall = Call::FlushFileBuffers;
BOOL WINAPI failing_sync(HANDLE)
{
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}
#else
constexpr Call kSyncCall = Call::fsync;
int failing_sync(int)
{
    errno = ENOSPC;
    return -1;
}
#endif

TEST_F(FolderCalls, SystemCallsCanBeReplacedOneAtATimeAndRestored)
{
    int error = -1;
    File file = open_file_at(folder_, "data.js", Access::Create, error);
    ASSERT_EQ(error, 0);
    replace_system_call<kSyncCall>(&failing_sync);
    EXPECT_EQ(sync(file.fd()), ENOSPC);
    EXPECT_EQ(write_all(file, "blijft"), 0) << "only the replaced call fails";
    replace_system_call<kSyncCall>(nullptr);
    EXPECT_EQ(sync(file.fd()), 0) << "null puts the system's own back";

    replace_system_call<kSyncCall>(&failing_sync);
    EXPECT_NE(original_system_call<kSyncCall>(), &failing_sync) << "the system's own stays known";
    restore_system_calls();
    EXPECT_EQ(sync(file.fd()), 0);
}

} // namespace
} // namespace orbelin::platform
