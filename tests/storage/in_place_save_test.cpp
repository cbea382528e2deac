// Saves that have to overwrite the file itself: at every moment a complete copy of the old
// content exists, and a start after an interrupted save says where it is.
#include "data_file.h"
#include "failing_writes.h"
#include "file_bytes.h"
#include "durable_file.h"
#include "fast_paths.h"
#include "kept_copies.h"
#include "safe_write.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbelin {
namespace {

using orbelin::test::put;
using orbelin::test::entries;
using orbelin::test::slurp;

// Runs `save` in a child process that dies, as a kill ends it, once `budget` bytes of the new
// content are written: before the first write when 0, right after the last when all. The copy
// of `old` that a save in place keeps first does not count.
void killed_after(std::size_t budget, const std::string& old, const std::function<void()>& save)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        test::FailingWrites killed(budget, 0, old);
        save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the save was not interrupted";
}

// Sets an environment variable for the life of the object (unset when `value` is null).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class InPlaceSave : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }
    std::string state_path() const { return state.path(); }

    test::TemporaryFolder dir;
    test::TemporaryFolder state;
    ScopedEnv xdg{"XDG_STATE_HOME", state_path().c_str()};
};

const std::string kOld = "const dashboardData = [{\"group\": \"Oud\"}];\n";
const std::string kBroken = "const dashboardData = [ {\"group\": } ];\n";
const std::string kSaved = "const dashboardData = [\n    {\n        \"group\": \"Oud\"\n    }\n];\n";

TEST_F(InPlaceSave, KilledWriteLeavesTheOldContentWholeInACopyThatTheNextStartNames)
{
    const std::string longer(5000, 'n');
    struct Case {
        std::string fresh;
        std::size_t budget;
    } cases[] = {{longer, 0}, {longer, 20}, {longer, 3000}, {longer, 5000}, {"kort", 2}, {"kort", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fresh.size() << " bytes, killed after " << c.budget);
        put(at("data.js"), kOld);
        killed_after(c.budget, kOld, [&] { write_in_place(save_target(at("data.js")), c.fresh); });

        const std::string copy = at("data.js.opslagkopie");
        EXPECT_EQ(slurp(copy), kOld);
        EXPECT_EQ(left_save_copies(at("data.js")), std::vector<std::string>{copy});
        LoadResult started = DataFile(at("data.js")).load();
        ASSERT_TRUE(started.interrupted_save);
        EXPECT_EQ(started.interrupted_save->kind, Message::Kind::Warning);
        EXPECT_EQ(started.interrupted_save->title, "Opslaan onderbroken");
        EXPECT_NE(started.interrupted_save->text.find(copy), std::string::npos)
            << started.interrupted_save->text;
        EXPECT_TRUE(read_data_file(at("data.js")).interrupted_save);

        // A later save keeps that copy, which may be the only whole one, and removes its own.
        EXPECT_FALSE(write_in_place(save_target(at("data.js")), c.fresh));
        EXPECT_EQ(slurp(at("data.js")), c.fresh);
        EXPECT_EQ(slurp(copy), kOld);
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"data.js", "data.js.opslagkopie"}));
        ASSERT_EQ(::unlink(copy.c_str()), 0);
        EXPECT_FALSE(DataFile(at("data.js")).load().interrupted_save);
    }
}

TEST_F(InPlaceSave, CopyGoesToTheStateFolderWhenNoneFitsBesideTheFile)
{
    // NAME_MAX leaves no room for a temporary file's suffix, nor for a copy's, beside the file.
    const std::string name(255, 'd');
    const std::string xdg = state_path();
    const std::string home = state_path() + "/thuis";
    struct Case {
        const char* xdg;
        std::string folder;
    } cases[] = {
        {xdg.c_str(), xdg + "/orbelin"},
        {nullptr, home + "/.local/state/orbelin"},
        {"relatief", home + "/.local/state/orbelin"}, // not absolute: to be ignored
    };
    ScopedEnv home_env("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ScopedEnv xdg_env("XDG_STATE_HOME", c.xdg);
        put(at(name), kOld);
        // Where there are unnamed files, the whole new content goes to one first, which cannot be
        // named; a temporary name would be too long.
        const std::size_t first = ORBELIN_LINUX_FAST_PATHS ? kSaved.size() : 0;
        killed_after(first + 10, kOld, [&] {
            DataFile file(at(name));
            file.save(file.load().data);
        });
        EXPECT_NE(slurp(at(name)), kOld) << "the file itself was being overwritten";
        std::vector<std::string> copies = left_save_copies(at(name));
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].substr(0, c.folder.size() + 1), c.folder + "/") << copies[0];
        EXPECT_EQ(slurp(copies[0]), kOld);
        LoadResult started = DataFile(at(name)).load();
        ASSERT_TRUE(started.interrupted_save);
        EXPECT_NE(started.interrupted_save->text.find(copies[0]), std::string::npos);

        // A save that runs to its end leaves no copy of its own.
        put(at(name), kOld);
        DataFile file(at(name));
        EXPECT_TRUE(file.save(file.load().data).ok);
        EXPECT_EQ(slurp(at(name)), kSaved);
        EXPECT_EQ(left_save_copies(at(name)), copies);
        ASSERT_EQ(::unlink(copies[0].c_str()), 0);
    }
    // Only the versions of the content each save replaced stay there.
    EXPECT_EQ(entries(state_path() + "/orbelin"), std::vector<std::string>{"versies"});
    EXPECT_EQ(entries(home + "/.local/state/orbelin"), std::vector<std::string>{"versies"});
}

// Besides the versions, the state folder holds only copies that go in it: a save through a new
// file, a backup and an in-place save whose copies fit beside the file leave nothing else there.
TEST_F(InPlaceSave, StateFolderIsMadeOnlyForACopyThatGoesInIt)
{
    put(at("data.js"), kOld);
    DataFile replaced(at("data.js"));
    EXPECT_TRUE(replaced.save(replaced.load().data).ok);

    put(at("data.js"), kOld + "export default dashboardData;\n");
    DataFile backed_up(at("data.js"));
    const SaveResult saved = backed_up.save(backed_up.load().data);
    EXPECT_TRUE(saved.ok);
    EXPECT_TRUE(saved.backup_notice) << "a backup was kept";

    EXPECT_FALSE(write_in_place(save_target(at("data.js")), kSaved));
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"data.js", "data.js.bak"}));
    EXPECT_EQ(entries(state_path()), std::vector<std::string>{"orbelin"});
    EXPECT_EQ(entries(state_path() + "/orbelin"), std::vector<std::string>{"versies"});
}

// Without a copy of the former content, or without the backup that a file which is to be kept
// needs first, nothing is written; the message says why, for each place that was tried.
TEST_F(InPlaceSave, NothingIsWrittenWhenNoCopyCanBeKept)
{
    const std::string name(255, 'd');
    put(at("geen-map"), "een bestand waar de map zou komen");
    ScopedEnv xdg_env("XDG_STATE_HOME", at("geen-map").c_str());
    struct Case {
        std::string content;
        std::vector<std::string> told;
    } cases[] = {
        {kOld, {"geen kopie"}},
        {"// kop\n" + kOld, {"geen reservekopie", "naast het bestand: de naam is te lang",
                   "in " + at("geen-map") + "/orbelin: een deel van het pad is geen map"}},
    };
    for (const Case& c : cases) {
        put(at(name), c.content);
        DataFile file(at(name));
        SaveResult saved = file.save(file.load().data);
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.backup_notice);
        ASSERT_TRUE(saved.error);
        EXPECT_EQ(saved.error->title, "Fout bij opslaan");
        for (const std::string& told : c.told)
            EXPECT_NE(saved.error->text.find(told), std::string::npos) << saved.error->text;
        EXPECT_NE(saved.error->text.find("niet gewijzigd"), std::string::npos) << saved.error->text;
        EXPECT_EQ(slurp(at(name)), c.content);
        EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{name, "geen-map"}));
    }
}

// A file that is kept before the save (it holds text outside the array) in a folder that takes
// no new file: the backup goes to the state folder under a name that starts with the file's
// own, and the warning names it there.
TEST_F(InPlaceSave, BackupGoesToTheStateFolderWhenNoneFitsBesideTheFile)
{
    const std::string name(255, 'd');
    const std::string folder = state_path() + "/orbelin";
    struct Case {
        std::string content;
        std::string why;
        std::string saved;
        std::string suffix;
    } cases[] = {
        {"// kop\n" + kOld, "buiten de data-array tekst", kSaved, ".bak"},
        // What a killed in-place save leaves after a shorter text is called what it is.
        {kOld + std::string(3, '\0'), "nul-bytes", kSaved, ".bak.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        put(at(name), c.content);
        DataFile file(at(name));
        LoadResult loaded = file.load();
        const std::string old = slurp(at(name));

        SaveResult saved = file.save(loaded.data);
        EXPECT_TRUE(saved.ok) << (saved.error ? saved.error->text : "");
        EXPECT_EQ(slurp(at(name)), c.saved);
        const std::string suffix = std::regex_replace(c.suffix, std::regex("\\."), "\\$&");
        const std::regex backup_name(std::string(100, 'd') + "-[0-9a-f]{16}" + suffix);
        std::vector<std::string> backups;
        for (const std::string& entry : entries(folder))
            if (std::regex_match(entry, backup_name))
                backups.push_back(entry);
        ASSERT_EQ(backups.size(), 1u) << testing::PrintToString(entries(folder));
        const std::string backup = folder + "/" + backups[0];
        EXPECT_EQ(slurp(backup), old);
        struct stat st {};
        ASSERT_EQ(::stat(backup.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        ASSERT_TRUE(saved.backup_notice);
        EXPECT_EQ(saved.backup_notice->title, "Reservekopie gemaakt");
        EXPECT_NE(saved.backup_notice->text.find(c.why), std::string::npos);
        EXPECT_NE(saved.backup_notice->text.find("bewaard in " + backup + "."), std::string::npos)
            << saved.backup_notice->text;

        EXPECT_FALSE(file.save(loaded.data).backup_notice);
        EXPECT_EQ(left_save_copies(at(name)), std::vector<std::string>{});
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name});
    }
}

// Where the file system has no unnamed files (or they cannot be named), every new file is
// written under a temporary name first ("<name>.deel-XXXXXX"), and a kill then can leave it: it
// holds nothing the user needs, since it takes its name only once it is whole. The next save of
// the same file removes such temporaries of the file itself, its backups and its copies, in both
// places; it keeps whole copies, a temporary that a running save still writes (and holds a lock
// on), and other files' temporaries.
TEST_F(InPlaceSave, NextSaveRemovesTheTemporariesThatAKilledSaveLeft)
{
    put(at("data.js"), kOld);
    put(at("ander.js"), kOld);
    const std::string beside = at("data.js.opslagkopie");
    const std::string state = platform::state_folder() + "/";
    auto state_name = [](const std::string& path, std::string_view suffix) {
        const std::string absolute = platform::absolute_path(path);
        return places_for(absolute, absolute, suffix).back().name;
    };
    const std::string in_state = state + state_name(at("data.js"), ".opslagkopie");
    ASSERT_EQ(platform::make_folders(platform::state_folder(), 0700), 0);
    const std::vector<std::string> left = {beside + ".deel-a1B2c3", in_state + ".deel-Zz09xy",
                                           at("data.js.deel-x1y2z3"), at("data.js.bak.deel-000000"),
                                           state + state_name(at("data.js"), ".bak") + ".deel-AAAAAA"};
    const std::vector<std::string> kept = {
        beside, beside + ".1", in_state,                          // whole copies of interrupted saves
        beside + ".deel-abc", beside + ".deel-abcdefg",           // not a temporary's name
        at("ander.js.opslagkopie.deel-q1w2e3"),                   // another file's temporaries
        at("ander.js.deel-q1w2e3"),
        state + state_name(at("ander.js"), ".opslagkopie") + ".deel-q1w2e3",
    };
    for (const std::string& file : left)
        put(file, "een deel");
    for (const std::string& file : kept)
        put(file, kOld);
    const std::string running = in_state + ".deel-bezig1";
    put(running, "een deel");
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    // A load only names the whole copies; it removes nothing.
    EXPECT_TRUE(DataFile(at("data.js")).load().interrupted_save);
    EXPECT_EQ(left_save_copies(at("data.js")), (std::vector<std::string>{beside, beside + ".1", in_state}));
    for (const std::string& part : left)
        EXPECT_EQ(slurp(part), "een deel") << part;

    EXPECT_FALSE(write_file_safely(save_target(at("data.js")), kSaved));
    EXPECT_EQ(slurp(at("data.js")), kSaved);
    ::close(held);
    for (const std::string& part : left)
        EXPECT_FALSE(test::exists(part)) << part;
    for (const std::string& whole : kept)
        EXPECT_EQ(slurp(whole), kOld) << whole;
    EXPECT_EQ(slurp(running), "een deel");
    EXPECT_EQ(left_save_copies(at("data.js")), (std::vector<std::string>{beside, beside + ".1", in_state}));
}

} // namespace
} // namespace orbelin
