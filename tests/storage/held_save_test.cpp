// A save held at one system call while another program changes data.js: the change lands
// through the platform's table of calls, right before the call goes on. Whatever lands, the
// other program's file is what data.js holds after, and the save says it did not save.
#include "data_file.h"
#include "fast_paths.h"
#include "file_bytes.h"
#include "system_calls.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {
namespace {

using test::put;
using test::slurp;

// The change to make at the first call of the held entry once a hold is set; then the call goes
// on to the system.
std::function<void()>& pending()
{
    static std::function<void()> change;
    return change;
}

void land()
{
    if (auto change = std::exchange(pending(), nullptr))
        change();
}

using platform::Call;

template <Call call, class Result, class... Args> Result held(Args... args)
{
    land();
    return platform::original_system_call<call>()(args...);
}

// A link only to a name with `naming` in it: the naming of one file among several.
std::string& naming()
{
    static std::string part;
    return part;
}

int held_link(int from_at, const char* from, int to_at, const char* to, int flags)
{
    if (std::string_view(to).find(naming()) != std::string_view::npos)
        land();
    return platform::original_system_call<Call::linkat>()(from_at, from, to_at, to, flags);
}

// Holds the entry `name` for the life of the object: `change` lands at its first call (for
// "linkat": its first to a name with `to` in it).
class Hold {
public:
    Hold(std::string_view name, std::function<void()> change, std::string to = {})
    {
        pending() = std::move(change);
        naming() = std::move(to);
        installed_ = true;
        if (name == "fsync")
            platform::replace_system_call<Call::fsync>(&held<Call::fsync, int, int>);
        else if (name == "ftruncate")
            platform::replace_system_call<Call::ftruncate>(&held<Call::ftruncate, int, int, off_t>);
        else if (name == "renameat")
            platform::replace_system_call<Call::renameat>(&held<Call::renameat, int, int, const char*, int, const char*>);
        else if (name == "linkat")
            platform::replace_system_call<Call::linkat>(&held_link);
#if ORBELIN_LINUX_FAST_PATHS
        else if (name == "renameat2")
            platform::replace_system_call<Call::renameat2>(
                &held<Call::renameat2, int, int, const char*, int, const char*, unsigned>);
#endif
        else
            installed_ = false;
    }
    ~Hold()
    {
        platform::restore_system_calls();
        pending() = nullptr;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    bool installed() const { return installed_; }
    bool landed() const { return !pending(); }

private:
    bool installed_ = false;
};

// The state folder of the copies kept while a save overwrites in place, a test's own.
class ScopedState {
public:
    explicit ScopedState(const std::string& path)
    {
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            old_ = old;
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~ScopedState() { old_ ? ::setenv("XDG_STATE_HOME", old_->c_str(), 1) : ::unsetenv("XDG_STATE_HOME"); }

private:
    std::optional<std::string> old_;
};

const std::string kOurs = "const dashboardData = [{\"group\": \"Orbelin\"}];\n";
const std::string kTheirs = "const dashboardData = [{\"group\": \"van het andere programma\"}];\n";
const std::string kAppended = "// erbij geschreven\n";

// A name of the longest length leaves no room for a temporary one: the save goes in place.
const std::string kLongest(255, 'd');

// Where another program renames data.js away to: as Emacs does, but within the longest name.
std::string away_of(const std::string& data)
{
    return data.substr(0, data.size() - 1) + "~";
}

class HeldSave : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }

    // Another program's ways of changing `data`, with what data.js holds after each.
    struct Change {
        const char* how;
        std::function<void(const std::string& data)> make;
        std::string left; // what the file at the name holds after
    };
    static std::vector<Change> changes_in_place()
    {
        return {
            {"renamed away and written anew (Emacs)",
             [](const std::string& data) {
                 ASSERT_EQ(std::rename(data.c_str(), away_of(data).c_str()), 0);
                 put(data, kTheirs);
             },
             kTheirs},
            {"removed and made anew",
             [](const std::string& data) {
                 ASSERT_EQ(::unlink(data.c_str()), 0);
                 put(data, kTheirs);
             },
             kTheirs},
            {"appended to",
             [](const std::string& data) {
                 const int fd = ::open(data.c_str(), O_WRONLY | O_APPEND);
                 ASSERT_GE(fd, 0);
                 ASSERT_EQ(::write(fd, kAppended.data(), kAppended.size()), static_cast<ssize_t>(kAppended.size()));
                 ::close(fd);
             },
             kOurs + kAppended},
        };
    }

    test::TemporaryFolder dir;
    test::TemporaryFolder state;
    ScopedState xdg{state.path()};
};

// Held as the copy of the old content takes its name, at the end of the longest moment of an
// in-place save: whatever another program did meanwhile, nothing is overwritten, anywhere.
TEST_F(HeldSave, InPlaceSaveWritesNothingWhenTheFileChangedWhileItsCopyWasKept)
{
    for (const Change& change : changes_in_place()) {
        SCOPED_TRACE(change.how);
        const std::string data = at(kLongest);
        put(data, kOurs);
        (void)::unlink(away_of(data).c_str());
        DataFile file(data);
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        SaveResult saved;
        {
            Hold hold("linkat", [&] { change.make(data); }, ".opslagkopie");
            saved = file.save(loaded.data);
            EXPECT_TRUE(hold.landed());
        }
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::ChangedOutside);
        EXPECT_EQ(slurp(data), change.left);
        if (test::exists(away_of(data))) {
            EXPECT_EQ(slurp(away_of(data)), kOurs) << "the file renamed away was written";
        }
        for (const std::string& name : test::entries(state.path() + "/orbelin"))
            EXPECT_EQ(name.find(".opslagkopie"), std::string::npos) << "the copy of the old content stayed";
    }
}

// Held once the new text is in the file (its truncation to the new length): the name that has
// gone to another file meanwhile is reported, with where the text went, never as saved.
TEST_F(HeldSave, InPlaceSaveThatLostTheNameWhileWritingSaysWhereTheTextWent)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed and made anew" : "renamed away and written anew");
        const std::string data = at(kLongest);
        const std::string away = away_of(data);
        put(data, kOurs);
        (void)::unlink(away.c_str());
        DataFile file(data);
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        SaveResult saved;
        {
            Hold hold("ftruncate", [&] {
                ASSERT_EQ(removed ? ::unlink(data.c_str()) : std::rename(data.c_str(), away.c_str()), 0);
                put(data, kTheirs);
            });
            saved = file.save(loaded.data);
            EXPECT_TRUE(hold.landed());
        }
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::WrittenElsewhere);
        ASSERT_TRUE(saved.error);
        EXPECT_NE(saved.error->text.find(removed ? "intussen is verwijderd" : away + ", dat niet meer " + data + " is"),
                  std::string::npos)
            << saved.error->text;
        EXPECT_EQ(slurp(data), kTheirs);
        if (!removed) {
            EXPECT_EQ(slurp(away), "const dashboardData = [\n    {\n        \"group\": \"Orbelin\"\n    }\n];\n");
        }
        // What stands at the name now is not Orbelin's: the next save waits for a new read.
        EXPECT_EQ(file.save(loaded.data).refused, SaveResult::Refusal::ChangedOutside);
        EXPECT_EQ(slurp(data), kTheirs);
    }
}

// A change that lands right at the rename: where names are swapped in one step, the file that
// comes out is judged and swapped back. Held one step earlier, at the flush of the new file,
// the look before the rename sees even a change with its modification time put back.
TEST_F(HeldSave, RenameLeavesAChangeThatLandedRightBeforeIt)
{
    const std::string data = at("data.js");
    struct Case {
        const char* how;
        const char* call;
        std::function<void()> change;
    } cases[] = {
        {"renamed over, at the swap", "renameat2",
         [&] {
             put(at("ander.js"), kTheirs);
             ASSERT_EQ(std::rename(at("ander.js").c_str(), data.c_str()), 0);
         }},
        {"written in place, at the swap", "renameat2", [&] { put(data, kTheirs); }},
        {"written in place with its time put back, at the flush", "fsync",
         [&] {
             struct stat before {};
             ASSERT_EQ(::stat(data.c_str(), &before), 0);
             std::string same_size = kOurs;
             same_size[same_size.find("Orbelin")] = 'X';
             put(data, same_size);
             const struct timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), times, 0), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (std::string_view(c.call) == "renameat2" && !ORBELIN_LINUX_FAST_PATHS)
            continue; // no swap of names here: the look before the rename is all (README)
        put(data, kOurs);
        DataFile file(data);
        LoadResult loaded = file.load();
        ASSERT_FALSE(loaded.error);
        const std::string before = slurp(data);
        std::string theirs;
        SaveResult saved;
        {
            Hold hold(c.call, [&] {
                c.change();
                theirs = slurp(data);
            });
            ASSERT_TRUE(hold.installed());
            saved = file.save(loaded.data);
            EXPECT_TRUE(hold.landed());
        }
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.refused, SaveResult::Refusal::ChangedOutside);
        EXPECT_NE(theirs, before);
        EXPECT_EQ(slurp(data), theirs);
        EXPECT_EQ(test::entries(dir.path()), std::vector<std::string>{"data.js"});
    }
}

} // namespace
} // namespace orbelin
