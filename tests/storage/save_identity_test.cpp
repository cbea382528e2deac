// What a save leaves on disk, judged by the files' identities, on every backend (also Win32
// under wine): a new file takes the name whole, nothing temporary stays, and a name that the
// system would not keep as given is refused before anything is written.
#include "data_file.h"
#include "file_bytes.h"
#include "files.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace orbelin {
namespace {

using test::put;
using test::slurp;

const std::string kSaved = "const dashboardData = [\n    {\n        \"group\": \"A\"\n    }\n];\n";

class SaveIdentity : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }
    platform::FileInfo info(const std::string& name) const
    {
        platform::FileInfo got;
        EXPECT_EQ(platform::info_of(at(name), got), 0);
        return got;
    }

    test::TemporaryFolder dir;
};

// A save in a folder that takes new files is a rename: data.js is another file after it (on
// Windows: another file index), whole, and alone in the folder, save after save.
TEST_F(SaveIdentity, SaveGivesTheNameToANewFile)
{
    put(at("data.js"), "const dashboardData = [{\"group\": \"A\"}];\n");
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    for (int round = 0; round < 2; ++round) {
        const platform::FileInfo before = info("data.js");
        SaveResult saved = file.save(loaded.data);
        ASSERT_TRUE(saved.ok) << (saved.error ? saved.error->text : "");
        const platform::FileInfo after = info("data.js");
        EXPECT_EQ(after.device, before.device);
        EXPECT_NE(after.inode, before.inode) << "written in place, not renamed";
        EXPECT_EQ(slurp(at("data.js")), kSaved);
        EXPECT_EQ(test::entries(dir.path()), std::vector<std::string>{"data.js"});
        EXPECT_FALSE(file.changed_on_disk());
    }
}

// A read-only file with text outside the array: the backup made before the save is
// read-only as well, and its temporary name goes with it, whether the save then may write or not.
TEST_F(SaveIdentity, ReadOnlyFileLeavesNoTemporaryBehind)
{
    namespace fs = std::filesystem;
    put(at("data.js"), "// met de hand\nconst dashboardData = [{\"group\": \"A\"}];\n");
    fs::permissions(at("data.js"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    for (int round = 0; round < 2; ++round)
        (void)file.save(loaded.data);
    for (const std::string& name : test::entries(dir.path()))
        EXPECT_EQ(name.find(".deel-"), std::string::npos) << name;
    for (const std::string& name : test::entries(dir.path()))
        fs::permissions(at(name), fs::perms::owner_write, fs::perm_options::add);
}

#ifdef _WIN32
// Names that Windows reserves or drops a part of: refused in words before anything is made,
// by the reading and by the saving alike (without the check the \\?\ prefix would make them as
// they are, a device's name, a stream or a name that cannot be read back).
TEST_F(SaveIdentity, NamesWindowsDoesNotKeepAreRefusedBeforeAnythingIsWritten)
{
    const char* refused[] = {"con", "NUL", "aux.js", "com1.js", "lpt9", "con .js", "data.js.", "data.js ",
                             "a:b.js",  "vraag?.js", "ster*.js", "<.js", "pijp|.js", "\"aanhalingsteken\".js"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        LoadResult read = read_data_file(at(name));
        ASSERT_TRUE(read.error);
        EXPECT_NE(read.error->text.find("niet toegestaan"), std::string::npos) << read.error->text;
        DataFile file(at(name));
        LoadResult loaded = file.load();
        ASSERT_TRUE(loaded.error);
        EXPECT_NE(loaded.error->text.find("niet toegestaan"), std::string::npos) << loaded.error->text;
        SaveResult saved = file.save(loaded.data);
        EXPECT_FALSE(saved.ok);
        ASSERT_TRUE(saved.error);
        EXPECT_NE(saved.error->text.find("niet toegestaan"), std::string::npos) << saved.error->text;
        EXPECT_EQ(test::entries(dir.path()), std::vector<std::string>{});
    }
    // A drive-relative path names the working folder of that drive.
    DataFile drive_relative("Z:uit.js");
    SaveResult saved = drive_relative.save(drive_relative.load().data);
    ASSERT_TRUE(saved.error);
    EXPECT_NE(saved.error->text.find("niet toegestaan"), std::string::npos) << saved.error->text;
    // Names near them are names like any other.
    for (const char* name : {"console.js", "com10.js", "nul1.js", "connect.js", ".js", "a.b.c.js"}) {
        SCOPED_TRACE(name);
        DataFile file(at(name));
        LoadResult loaded = file.load();
        ASSERT_TRUE(loaded.missing);
        EXPECT_TRUE(file.save(loaded.data).ok);
        EXPECT_EQ(slurp(at(name)), "const dashboardData = [];\n");
    }
}

// Another program that holds the file open and shares it only for reading: the save says the
// file is in use, and does not take it for a changed file.
TEST_F(SaveIdentity, FileHeldByAnotherProgramIsInUseNotChanged)
{
    put(at("data.js"), "const dashboardData = [{\"group\": \"A\"}];\n");
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    const std::wstring path = std::filesystem::path(at("data.js")).wstring();
    HANDLE held = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    SaveResult saved = file.save(loaded.data);
    ::CloseHandle(held);
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.refused, SaveResult::Refusal::ChangedOutside);
    ASSERT_TRUE(saved.error);
    EXPECT_NE(saved.error->text.find("in gebruik"), std::string::npos) << saved.error->text;
    EXPECT_EQ(test::entries(dir.path()), std::vector<std::string>{"data.js"});
}

// A path given with "/" is named with backslashes alone, as are the paths joined to it.
TEST_F(SaveIdentity, MessagesNameAPathWithOneSeparator)
{
    std::filesystem::create_directory(at("map"));
    put(at("map/kop.js"), "// kop\nconst dashboardData = [{\"group\": \"A\"}];\n");
    const std::string given = at("map/kop.js");
    ASSERT_NE(given.find('/'), std::string::npos);
    DataFile file(given);
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    SaveResult saved = file.save(loaded.data);
    ASSERT_TRUE(saved.ok);
    ASSERT_TRUE(saved.backup_notice);
    EXPECT_EQ(saved.backup_notice->text.find('/'), std::string::npos) << saved.backup_notice->text;
    EXPECT_NE(saved.backup_notice->text.find("map\\kop.js.bak"), std::string::npos) << saved.backup_notice->text;
}
#endif

} // namespace
} // namespace orbelin
