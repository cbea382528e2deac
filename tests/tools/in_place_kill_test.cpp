// Kills orbelin-data at random moments while it formats a data.js that it has to overwrite in
// place (the folder takes no new file, the file itself is writable), and checks after every
// kill that the old or the new content is whole: as data.js, or in a copy that the next run
// names. Root ignores a folder's mode, so as root the tool runs as nobody, through setpriv. A
// preloaded write() makes the disk slow (SLOW_DISK_PRELOAD), so that many kills land in the
// middle of a write, where a plain overwrite leaves a file that is half new, half old.
#include "file_bytes.h"
#include "temporary_folder.h"
#include "unprivileged_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using orbelin::test::put;
using orbelin::test::slurp;

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kKills = 30;

std::vector<std::string> files_in(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* entry = ::readdir(d))
            if (entry->d_name[0] != '.')
                names.push_back(dir + "/" + entry->d_name);
        ::closedir(d);
    }
    return names;
}

// A dashboard of about 1.2 MB whose channels have long descriptions: quick to read even in a
// sanitized build, and `format` moves every byte of it by indenting the records.
std::string compact_data_file()
{
    std::string text = "const dashboardData = [{\"group\":\"Groep\",\"categories\":[{\"name\":\"Cat\","
                       "\"subcategories\":[{\"name\":\"Sub\",\"channels\":[";
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        std::string desc;
        while (desc.size() < 30000)
            desc += "Omschrijving van kanaal " + n + ". ";
        text += (i ? ",{" : "{") + std::string("\"name\":\"Kanaal ") + n + "\",\"desc\":\"" + desc
                + "\",\"url\":\"https://www.youtube.com/@kanaal" + n + "\"}";
    }
    text += "]}]}]}];\n";
    return text;
}

class Tool {
public:
    // `program` and `preload`: copies that the user of `prefix` can reach.
    Tool(std::vector<std::string> prefix, const std::string& state, std::string program,
         const std::string& preload)
        : prefix_(std::move(prefix)), program_(std::move(program))
    {
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 15) != "XDG_STATE_HOME="
                && std::string_view(*e).substr(0, 13) != "ASAN_OPTIONS="
                && std::string_view(*e).substr(0, 11) != "LD_PRELOAD=")
                env_.push_back(*e);
        env_.push_back("XDG_STATE_HOME=" + state);
        // A quicker exit (leaks are other tests' job), and the preload may come before the
        // sanitizer's runtime.
        env_.push_back("ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0");
        env_.push_back("LD_PRELOAD=" + preload);
    }

    // Starts the tool with `args`; its standard error goes to `err` (or nowhere).
    pid_t start(const std::vector<std::string>& args, const std::string& err = "/dev/null") const
    {
        std::vector<std::string> all = prefix_;
        all.push_back(program_);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (const std::string& a : all)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const std::string& e : env_)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return error == 0 ? pid : -1;
    }

    int wait(pid_t pid) const
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    std::vector<std::string> prefix_;
    std::string program_;
    std::vector<std::string> env_;
};

TEST(InPlaceSaveKilled, OldOrNewContentIsAlwaysWholeWhereTheUserIsTold)
{
    ASSERT_TRUE(std::getenv("ORBELIN_DATA") && std::getenv("SLOW_DISK_PRELOAD"))
        << "run through ctest, which sets ORBELIN_DATA and SLOW_DISK_PRELOAD";
    const auto as_user = orbelin::test::unprivileged_user();
    if (!as_user)
        GTEST_SKIP() << "setpriv (util-linux) is missing: root cannot be stopped by a folder's mode";

    if (orbelin::test::emulated_out_of_reach(*as_user, std::getenv("ORBELIN_DATA")))
        GTEST_SKIP() << "the emulated program lies where the other user cannot reach it";

    orbelin::test::TemporaryFolder base;
    const std::string root = base.path();
    const std::string work = root + "/werk", state = root + "/state", data = work + "/data.js";
    ASSERT_EQ(::chmod(root.c_str(), 0777), 0); // nobody writes nieuw.js here
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(state.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(state.c_str(), 0777), 0);
    const std::string old = compact_data_file();
    put(data, old);
    ASSERT_EQ(::chmod(data.c_str(), 0666), 0);

    const orbelin::test::ReachableCopies programs;
    Tool tool(*as_user, state, programs.copy(std::getenv("ORBELIN_DATA")),
              programs.copy(std::getenv("SLOW_DISK_PRELOAD")));
    // The new content: what format writes to another file.
    ASSERT_EQ(tool.wait(tool.start({"format", data, root + "/nieuw.js"})), 0);
    const std::string fresh = slurp(root + "/nieuw.js");
    ASSERT_GT(fresh.size(), old.size());
    ASSERT_EQ(::chmod(work.c_str(), 0555), 0);

    struct stat prepared {};
    auto prepare = [&] {
        put(data, old);
        for (const std::string& copy : files_in(state + "/orbelin"))
            ::unlink(copy.c_str());
        ::stat(data.c_str(), &prepared);
    };
    // The overwrite has begun once the file grows: space for the new content is reserved first.
    auto overwriting = [&] {
        struct stat now {};
        return ::stat(data.c_str(), &now) == 0 && now.st_size != prepared.st_size;
    };
    auto wait_for = [](const auto& condition, Clock::time_point start, Seconds limit) {
        while (!condition() && Clock::now() - start < limit)
            std::this_thread::yield();
        return Clock::now() - start;
    };

    // One whole run, timing the part before the overwrite and the overwrite itself.
    prepare();
    const auto t0 = Clock::now();
    pid_t pid = tool.start({"format", data});
    ASSERT_GT(pid, 0);
    const Seconds until_overwrite = wait_for(overwriting, t0, std::chrono::seconds(20));
    ASSERT_EQ(tool.wait(pid), 0) << "the tool cannot save in place at all";
    const Seconds whole = Clock::now() - t0;
    ASSERT_EQ(slurp(data), fresh);
    const Seconds overwrite = whole - until_overwrite;

    std::mt19937 random(std::random_device{}());
    auto up_to = [&](Seconds limit) { return Seconds(std::uniform_real_distribution<>(0, limit.count())(random)); };
    int unchanged = 0, finished = 0, rescued = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        prepare();
        const auto start = Clock::now();
        pid = tool.start({"format", data});
        ASSERT_GT(pid, 0);
        // A third of the kills anywhere in the run, the others while the file is overwritten.
        if (kill % 3 == 0) {
            std::this_thread::sleep_for(up_to(whole));
        } else {
            wait_for(overwriting, start, whole * 2);
            std::this_thread::sleep_for(up_to(overwrite));
        }
        ::kill(pid, SIGKILL);
        tool.wait(pid);

        const std::string now = slurp(data);
        if (now == old) {
            ++unchanged;
            continue;
        }
        if (now == fresh) {
            ++finished;
            continue;
        }
        // data.js is neither: the next run must name a copy that holds one of them whole.
        const std::string told_file = root + "/check.err";
        tool.wait(tool.start({"check", data}, told_file));
        const std::string told = slurp(told_file);
        bool whole_copy_named = false;
        for (const std::string& copy : files_in(state + "/orbelin")) {
            const std::string content = slurp(copy);
            if (told.find(copy) != std::string::npos && (content == old || content == fresh))
                whole_copy_named = true;
        }
        EXPECT_TRUE(whole_copy_named) << "kill " << kill << ": data.js is " << now.size()
                                      << " bytes, neither old nor new; the next run said:\n" << told;
        rescued += whole_copy_named;
    }
    std::printf("%d kills (a run: %.0f ms before the overwrite, %.0f ms overwriting): data.js old "
                "%d, new %d, neither but a whole copy named by the next run %d\n",
                kKills, until_overwrite.count() * 1000, overwrite.count() * 1000, unchanged, finished,
                rescued);
    ::chmod(work.c_str(), 0755); // so that the temporary folder can go
}

} // namespace
