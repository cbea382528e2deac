// Every save keeps the content it replaces as a version; a version can be written back exactly;
// old versions go by the limits, oldest first and never the newest.
#include "data_file.h"
#include "file_bytes.h"
#include "safe_write.h"
#include "temporary_folder.h"
#include "version_list.h"
#include "versions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {
namespace {

using test::put;
using test::slurp;

// One day in microseconds. The LL matters: the product is 86,400,000,000, more than 32 bits hold.
constexpr std::int64_t kDay = 24LL * 3600 * 1000000;

// Each test gets a data folder and a state folder of its own, so versions kept by one test are not
// listed in another.
class Versions : public ::testing::Test {
protected:
    // The 1 makes setenv replace what an earlier test in the same process left behind, such as the
    // path of a plain file that a test below sets.
    void SetUp() override { ::setenv("XDG_STATE_HOME", state.path().c_str(), 1); }
    std::string data() const { return dir.at("data.js"); }
    // Keeps the order of list_versions, so one comparison checks both the bytes and the order.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> bytes;
        for (const Version& version : list_versions(DataFile(data()).target()))
            bytes.push_back(slurp(version.path));
        return bytes;
    }
    // Saves data.js holding `text` (read first, so that the save is allowed), as the editor does.
    SaveResult save_over(const std::string& text)
    {
        put(data(), text);
        DataFile file(data());
        return file.save(file.load().data);
    }

    test::TemporaryFolder dir;
    test::TemporaryFolder state;
};

// kByHand and kSaved hold the same data: kSaved is what a save writes after reading kByHand. The
// layout differs and the trailing comment is gone, so comparing bytes tells the two apart.
const std::string kByHand = "const dashboardData = [{\"group\": \"A\"}]; // met de hand\n";
const std::string kSaved = "const dashboardData = [\n    {\n        \"group\": \"A\"\n    }\n];\n";

TEST_F(Versions, EachSaveKeepsWhatItReplacedNewestFirst)
{
    DataFile file(data());
    file.load();
    const SaveResult created = file.save(Dashboard());
    ASSERT_TRUE(created.ok);
    EXPECT_EQ(created.version, "") << "a new file replaces nothing";
    EXPECT_TRUE(list_versions(file.target()).empty());

    const SaveResult first = save_over(kByHand);
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.versions_problem);
    EXPECT_EQ(slurp(first.version), kByHand);
    const std::string folder = versions_folder(DataFile(data()).target());
    EXPECT_EQ(first.version.substr(0, folder.size() + 1), folder + "/");
    EXPECT_NE(folder.find(state.path() + "/orbelin/versies/data.js-"), std::string::npos) << folder;

    const SaveResult second = save_over("const dashboardData = [];\n");
    ASSERT_TRUE(second.ok);
    // Two versions, not three: what the first save wrote was overwritten by put() inside
    // save_over, not by a save, so it never became a version.
    EXPECT_EQ(contents(), (std::vector<std::string>{"const dashboardData = [];\n", kByHand}));
    const std::vector<Version> listed = list_versions(DataFile(data()).target());
    EXPECT_GE(listed[0].replaced_at_us, listed[1].replaced_at_us);
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "versions are private";
}

TEST_F(Versions, InPlaceSaveKeepsACopyOfTheOldContent)
{
    put(data(), kByHand);
    SaveTarget target = save_target(data());
    VersionKeeper versions(target);
    const NewContent content{kSaved.size(), [](int fd) { return platform::write_all(fd, kSaved); }, {}};
    // A false result means success here: the file holds kSaved afterwards.
    EXPECT_FALSE(write_in_place(target, content, nullptr, &versions));
    EXPECT_EQ(slurp(data()), kSaved);
    ASSERT_FALSE(versions.kept().empty());
    // Overwriting in place keeps the inode, so a hard link to data.js would now show kSaved.
    // Finding kByHand after the write proves that the bytes were copied beforehand.
    EXPECT_EQ(slurp(versions.kept()), kByHand) << "a link would hold the new content";
}

TEST_F(Versions, SaveGoesAheadAndSaysWhyWhenNoVersionCanBeKept)
{
    // A file where the state folder should be: no folder can be made in it.
    put(state.at("bezet"), "");
    ::setenv("XDG_STATE_HOME", state.at("bezet").c_str(), 1);
    const SaveResult saved = save_over(kByHand);
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(slurp(data()), kSaved);
    EXPECT_EQ(saved.version, "");
    ASSERT_TRUE(saved.versions_problem);
    EXPECT_NE(saved.versions_problem->find("eerdere versies van " + data() + " kunnen niet worden bewaard"),
              std::string::npos)
        << *saved.versions_problem;
}

TEST_F(Versions, RestoreWritesTheVersionsBytesExactly)
{
    ASSERT_TRUE(save_over(kByHand).ok);
    DataFile file(data());
    ASSERT_FALSE(file.load().error);
    const RestoreResult restored = file.restore(list_versions(file.target())[0].path);
    ASSERT_TRUE(restored.saved.ok);
    EXPECT_EQ(slurp(data()), kByHand);
    EXPECT_EQ(restored.loaded.data.groups().size, 1u);
    EXPECT_EQ(slurp(restored.saved.version), kSaved) << "what the restore replaced is a version too";
    // Written back by a second name of the version itself: no byte written again.
    struct stat now_at_name {}, version_file {};
    ASSERT_EQ(::stat(data().c_str(), &now_at_name), 0);
    // The restore added kSaved as a newer version, so back() is still the kByHand version that was
    // written back.
    ASSERT_EQ(::stat(list_versions(file.target()).back().path.c_str(), &version_file), 0);
    EXPECT_EQ(now_at_name.st_ino, version_file.st_ino);
    // The next save goes ahead: nothing of the versions' bookkeeping moved the file under it.
    EXPECT_TRUE(file.save(restored.loaded.data).ok);
    EXPECT_EQ(slurp(data()), kSaved);

    // Changed outside since the last read or save: refused, nothing written.
    const std::string other = "const dashboardData = [{\"group\": \"B\"}];\n";
    // The same object goes on without a new load, so it still compares with what its own save
    // wrote, and the content put here counts as foreign.
    put(data(), other);
    const RestoreResult refused = file.restore(list_versions(file.target())[0].path);
    EXPECT_FALSE(refused.saved.ok);
    EXPECT_EQ(refused.saved.refused, SaveResult::Refusal::ChangedOutside);
    EXPECT_EQ(slurp(data()), other);
}

TEST_F(Versions, RestoreMendsAFileThatCannotBeReadAfterABackup)
{
    const std::string plain = "const dashboardData = [{\"group\": \"A\"}];\n";
    ASSERT_TRUE(save_over(plain).ok);
    const std::string broken = "const dashboardData = [ {\"group\": } ];\n";
    put(data(), broken);
    DataFile file(data());
    ASSERT_TRUE(file.load().error);
    // After a failed load an ordinary save is refused, while the restore below goes through with
    // the same object and the same broken file.
    EXPECT_EQ(file.save(Dashboard()).refused, SaveResult::Refusal::Unusable);
    const RestoreResult restored = file.restore(list_versions(file.target()).back().path);
    ASSERT_TRUE(restored.saved.ok);
    EXPECT_EQ(slurp(data()), plain);
    ASSERT_TRUE(restored.saved.backup_notice);
    EXPECT_EQ(slurp(data() + ".bak"), broken);
}

TEST_F(Versions, OldVersionsGoOldestFirstAndNeverTheNewest)
{
    const std::string target = DataFile(data()).target();
    const std::string folder = versions_folder(target);
    std::filesystem::create_directories(folder);
    // Ten versions a day apart, the newest first of the names below; each 100 bytes.
    const std::int64_t now = 40 * kDay;
    std::vector<std::string> names;
    for (int day = 0; day < 10; ++day) {
        char name[64];
        // 31 + day - 30 is day + 1: day 0 gives 01 and day 9 gives 10. The names thus run from
        // oldest to newest, and names.back() is the newest.
        std::snprintf(name, sizeof name, "1970-01-%02d_00-00-00.000000Z.js", 31 + day - 30);
        names.push_back(name);
        put(folder + "/" + name, std::string(100, 'v'));
    }
    // 1970-01-01 .. 1970-01-10; now is day 40.
    struct Case {
        const char* what;
        // The first three limits are a number to keep, an age up to which versions stay beyond
        // that number, and a bound on the total bytes. Ten versions make 1000 bytes, so 1 << 20
        // removes none. With 35 days, those 31 to 35 days old stay, 5 in all. With 250 bytes, two
        // versions fit and a third would make 300.
        KeepLimits limits;
        std::size_t left;
    } cases[] = {
        {"all recent", {3, 50 * kDay, 1 << 20, 1}, 10},
        {"the newest 3 of the old ones", {3, kDay, 1 << 20, 1}, 3},
        {"recent ones kept beyond the count", {3, 35 * kDay, 1 << 20, 1}, 5},
        {"the size bound goes before both rules", {100, 50 * kDay, 250, 1}, 2},
        {"never the newest", {0, 0, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have deleted some, so all ten are put back before each prune.
        for (const std::string& name : names)
            put(folder + "/" + name, std::string(100, 'v'));
        prune_versions(target, now, c.limits);
        const std::vector<Version> left = list_versions(target);
        ASSERT_EQ(left.size(), c.left);
        EXPECT_EQ(left.front().path, folder + "/" + names.back()) << "the newest stays";
    }
    // A name that is no version's is never touched.
    put(folder + "/notitie.txt", "x");
    prune_versions(target, now, {0, 0, 0, 1});
    EXPECT_EQ(slurp(folder + "/notitie.txt"), "x");
}

TEST_F(Versions, ListSaysWhatEachHoldsAndHowItDiffers)
{
    ASSERT_TRUE(save_over("const dashboardData = [{\"group\": \"Muziek\", \"categories\": [{\"name\": \"K\", "
                          "\"subcategories\": [{\"name\": \"S\", \"channels\": [{\"name\": \"a\"}, {\"name\": \"b\"}]}]}]}];\n")
                    .ok);
    // The version is the text as put, and data.js holds the same data in the saved layout, so the
    // counts on both sides agree.
    const std::vector<VersionSummary> list = summarize_versions(data());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].contents, "1 groep, 2 kanalen");
    EXPECT_EQ(list[0].difference, "evenveel van alles; namen, teksten of volgorde verschillen");
    put(data(), "const dashboardData = [{\"group\": \"Nieuw\"}];\n");
    // The difference is told from the version's side: it has 2 channels, 1 subcategory and 1
    // category where data.js now has none. Both have 1 group, so no number of groups is given.
    EXPECT_EQ(summarize_versions(data())[0].difference,
              "2 kanalen meer, 1 subcategorie meer, 1 categorie meer, groep 'Muziek' erbij, groep 'Nieuw' ontbreekt");
    // Only the length is compared, 19 characters, since the time itself depends on when the test
    // runs.
    EXPECT_EQ(summarize_versions(data())[0].when.size(), std::string("18-12-2026 07:50:05").size());
}

} // namespace
} // namespace orbelin
