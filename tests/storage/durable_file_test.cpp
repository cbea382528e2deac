#include "durable_file.h"
#include "file_bytes.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {
namespace {

class DurableFile : public ::testing::Test {
protected:
    std::string at(const char* name) const { return dir.at(name); }
    std::vector<std::string> entries() const { return test::entries(dir.path()); }
    NewFile new_file(const char* name, std::string content, std::optional<unsigned> mode = std::nullopt) const
    {
        return NewFile{dir.path(), name,
                       [content](const platform::File& file) { return platform::write_all(file, content); },
                       mode, std::nullopt, nullptr, {}, {}, nullptr, {}};
    }
    unsigned mode_of(const char* name) const
    {
        struct stat st {};
        ::stat(at(name).c_str(), &st);
        return st.st_mode & 07777;
    }

    test::TemporaryFolder dir;
};

// The new file takes the name whole, with its permission bits, or leaves nothing behind.
TEST_F(DurableFile, ReplacesTheFileOrLeavesNothing)
{
    test::put(at("data.js"), "oud");
    Written written = replace_file(new_file("data.js", "nieuw", 0640));
    EXPECT_EQ(written.error, 0);
    EXPECT_EQ(written.path, at("data.js"));
    EXPECT_EQ(test::slurp(at("data.js")), "nieuw");
    EXPECT_EQ(mode_of("data.js"), 0640u);

    ASSERT_EQ(replace_file(new_file("nieuw.js", "x")).error, 0);
    EXPECT_EQ(test::slurp(at("nieuw.js")), "x");

    // A folder cannot be renamed over: the new file goes, the folder stays.
    ASSERT_EQ(::mkdir(at("map").c_str(), 0755), 0);
    test::put(at("map/binnen.txt"), "x");
    EXPECT_NE(replace_file(new_file("map", "weg")).error, 0);
    // A failed fill names nothing.
    NewFile failing = new_file("data.js", "");
    failing.fill = [](const platform::File&) { return ENOSPC; };
    EXPECT_EQ(replace_file(failing).error, ENOSPC);
    EXPECT_EQ(test::slurp(at("data.js")), "nieuw");
    EXPECT_EQ(test::slurp(at("map/binnen.txt")), "x");
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.js", "map", "nieuw.js"}));
}

// A backup takes the first free name of its row and never overwrites anything there: not a
// file, not a symbolic link (even one that points nowhere), not a folder.
TEST_F(DurableFile, AddTakesTheFirstFreeNameAndOverwritesNothing)
{
    test::put(at("data.js.bak"), "eerste");
    ASSERT_EQ(::symlink("nergens", at("data.js.bak.1").c_str()), 0);
    ASSERT_EQ(::mkdir(at("data.js.bak.2").c_str(), 0755), 0);
    Written written = add_file(new_file("data.js.bak", "kopie", 0600), 100);
    EXPECT_EQ(written.error, 0);
    EXPECT_EQ(written.path, at("data.js.bak.3"));
    EXPECT_EQ(test::slurp(at("data.js.bak.3")), "kopie");
    EXPECT_EQ(mode_of("data.js.bak.3"), 0600u);
    EXPECT_EQ(test::slurp(at("data.js.bak")), "eerste");
    char target[16] = {};
    ASSERT_GT(::readlink(at("data.js.bak.1").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "nergens");

    // With every name of the row taken, nothing is written.
    EXPECT_EQ(add_file(new_file("data.js.bak", "meer"), 3).error, EEXIST);
    EXPECT_EQ(entries(), (std::vector<std::string>{"data.js.bak", "data.js.bak.1", "data.js.bak.2", "data.js.bak.3"}));
}

} // namespace
} // namespace orbelin
