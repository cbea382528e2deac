// orbelin-data saving while another process changes the path under it: a user who may write in
// the folder toggling data.js between a file and a link to root's file, and a writer replacing
// data.js while a save runs. Whatever the timing, root's file gets no byte, and the writer's
// change is kept or the save says it was refused.
#include "file_bytes.h"

#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using orbelin::test::put;
using orbelin::test::slurp;

// A data file of `channels` channels in the form format writes, marked with `mark`.
std::string formatted(int channels, const std::string& mark)
{
    std::string text = "const dashboardData = [\n    {\n        \"group\": \"" + mark + "\",\n"
                       "        \"categories\": [\n            {\n                \"category\": \"C\",\n"
                       "                \"subcategories\": [\n                    {\n"
                       "                        \"subcategory\": \"S\",\n                        \"channels\": [\n";
    for (int i = 0; i < channels; ++i)
        text += std::string("                            {\n                                \"name\": \"kanaal ")
                + std::to_string(i) + "\",\n                                \"url\": \"https://example.org/"
                + std::to_string(i) + "\"\n                            }" + (i + 1 < channels ? ",\n" : "\n");
    text += "                        ]\n                    }\n                ]\n            }\n        ]\n    }\n];\n";
    return text;
}

// Starts `orbelin-data format path` with its standard error in `err`.
pid_t start_format(const std::string& path, const std::string& err)
{
    const char* tool = std::getenv("ORBELIN_DATA");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::execl(tool, tool, "format", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

int wait_for(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct FileId {
    ino_t inode;
    off_t size;
    struct timespec mtime;
};

FileId id_of(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return {st.st_ino, st.st_size, st.st_mtim};
}

// Root saves, again and again, while a user who may write in the folder (nobody) toggles
// data.js between a file of its own and a link to root's file, which it may not write itself.
TEST(SaveRace, AUserTogglingALinkNeverMakesRootWriteItsTarget)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, who may write the link's target, and a user who may not";
    orbelin::test::TemporaryFolder dir;
    const std::string root = dir.path();
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    const std::string work = root + "/werk", secret = root + "/geheim";
    ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(secret.c_str(), 0755), 0);
    ASSERT_EQ(::chown(work.c_str(), 65534, 65534), 0);
    const std::string victim = secret + "/van-root.js";
    const std::string victim_bytes = "root:x:0:0:niet van Orbelin\n";
    put(victim, victim_bytes);
    const FileId before = id_of(victim);
    const std::string data = work + "/data.js", text = formatted(20, "A");

    const pid_t toggler = ::fork();
    if (toggler == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const std::string file = work + "/.bestand", link = work + "/.koppeling";
        // Mostly pauses below half a millisecond, now and then one of 20, so that some saves get
        // through between toggles.
        std::minstd_rand pause(static_cast<unsigned>(::getpid()));
        for (;;) {
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, text.data(), text.size());
                ::close(fd);
            }
            ::rename(file.c_str(), data.c_str());
            ::usleep(pause() % 8 == 0 ? 20000 : pause() % 500);
            ::symlink(victim.c_str(), link.c_str());
            ::rename(link.c_str(), data.c_str());
            ::usleep(pause() % 500);
        }
    }
    ASSERT_GT(toggler, 0);
    int saved = 0, refused = 0;
    constexpr int kSaves = 200;
    for (int i = 0; i < kSaves; ++i) {
        const int code = wait_for(start_format(data, root + "/err"));
        (code == 0 ? saved : refused) += 1;
        ASSERT_TRUE(code == 0 || code == 1) << "exit " << code << ": " << slurp(root + "/err");
    }
    ::kill(toggler, SIGKILL);
    wait_for(toggler);
    std::cout << saved << " saves, " << refused << " refused\n";

    const FileId after = id_of(victim);
    EXPECT_EQ(slurp(victim), victim_bytes);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec);
    EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
    struct stat folder {};
    ASSERT_EQ(::stat(secret.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_nlink, 2u) << "something was made beside root's file";
}

// Whether the save swaps two names in one step: built for it (not the portable paths, which
// take a name by a look and a rename) and on a system that can.
bool swaps_names(const std::string& folder)
{
    if (!ORBELIN_SAVE_SWAPS_NAMES)
        return false;
    const std::string a = folder + "/a", b = folder + "/b";
    put(a, "a");
    put(b, "b");
    const bool swapped = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
    ::unlink(a.c_str());
    ::unlink(b.c_str());
    return swapped;
}

// A writer replaces data.js (by a rename, as editors and git do) at a random moment while a
// save of it runs, or just after. The writer's file must be what data.js holds at the end: a
// save that came too late to see it is refused and says so.
TEST(SaveRace, AWriterReplacingTheFileDuringASaveIsKeptOrReported)
{
    orbelin::test::TemporaryFolder dir;
    const std::string root = dir.path();
    // Without the swap, a rename that lands between the save's last look and its own rename is
    // lost, as the README says; under an emulator that moment is wide enough to hit.
    if (!swaps_names(root))
        GTEST_SKIP() << "no swap of two names here: the save's last look and its rename leave a gap";
    const std::string data = root + "/data.js", theirs = root + "/hunne.js", err = root + "/err";
    const std::string ours = formatted(10000, "ons");
    const std::string written = formatted(10000, "van de schrijver");

    put(data, ours);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(wait_for(start_format(data, err)), 0) << slurp(err);
    const auto whole = std::chrono::steady_clock::now() - start;

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 3 / 2);
    int refused = 0;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        put(data, ours);
        put(theirs, written);
        const pid_t save = start_format(data, err);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ASSERT_EQ(::rename(theirs.c_str(), data.c_str()), 0);
        const int code = wait_for(save);
        ASSERT_TRUE(slurp(data) == written) << "round " << round << ": the writer's file was lost (exit " << code
                                            << "): " << slurp(err);
        if (code != 0) {
            ++refused;
            const std::string said = slurp(err);
            EXPECT_EQ(code, 1);
            EXPECT_NE(said.find("Fout bij opslaan"), std::string::npos) << said;
            EXPECT_NE(said.find("niet gewijzigd"), std::string::npos) << said;
        }
    }
    std::cout << refused << " of " << kRounds << " saves refused\n";
}

} // namespace
