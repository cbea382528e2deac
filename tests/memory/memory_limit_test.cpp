// Allocation failures under a limit on address space, as `ulimit -v` sets it: reading, saving
// and every operation that allocates report the failure as a message for the user and leave
// the data and the file as they were; nothing ends the process.
#include "add_channel_records.h"
#include "data_file.h"
#include "edit_record.h"
#include "file_bytes.h"
#include "json_reader.h"
#include "json_writer.h"
#include "sort_records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbelin {
namespace {

using orbelin::test::put;
using orbelin::test::slurp;

constexpr std::uint64_t kMiB = 1 << 20;

// Large blocks come straight from the system and go straight back, so that the address space
// in use is what the program holds, not what the allocator keeps for later.
const int kPlainAllocator = [] {
    ::mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    return 0;
}();

std::uint64_t address_space_in_use()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoull(line.substr(7)) * 1024;
    ADD_FAILURE() << "no VmSize in /proc/self/status";
    return 0;
}

// Runs `step` with room for `extra` more bytes of address space than the process uses now.
template <class Step> auto with_room_for(std::uint64_t extra, Step step)
{
    rlimit before{};
    ::getrlimit(RLIMIT_AS, &before);
    rlimit tight = before;
    tight.rlim_cur = address_space_in_use() + extra;
    EXPECT_EQ(::setrlimit(RLIMIT_AS, &tight), 0);
    auto result = step();
    ::setrlimit(RLIMIT_AS, &before);
    return result;
}

// `count` top-level zeros: 2 bytes each in the file, a 16-byte value each in memory.
std::string zeros(std::size_t count)
{
    std::string text = "[";
    text.reserve(2 * count + 2);
    for (std::size_t i = 0; i < count; ++i)
        text += i ? ",0" : "0";
    return text + "]";
}

std::string written(const Dashboard& data)
{
    std::string out;
    json::write(data.doc().root, out);
    return out;
}

Dashboard dashboard_from(const std::string& text)
{
    json::ParseResult parsed = json::parse_copy(text);
    EXPECT_FALSE(parsed.error);
    return Dashboard(std::move(parsed.doc));
}

class MemoryLimit : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    QTemporaryDir dir;
};

TEST_F(MemoryLimit, FileLargerThanTheMemoryLeftIsRefusedWithItsSizeBeforeReading)
{
    put(at("data.js"), "");
    ASSERT_EQ(::truncate(at("data.js").c_str(), std::int64_t{2} << 30), 0);
    LoadResult loaded = with_room_for(1024 * kMiB, [&] { return read_data_file(at("data.js")); });
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->title, "Fout");
    EXPECT_NE(loaded.error->text.find("te groot"), std::string::npos) << loaded.error->text;
    EXPECT_NE(loaded.error->text.find("2,0 GB"), std::string::npos) << loaded.error->text;
    EXPECT_EQ(loaded.data.groups().size, 0u);
}

// The file fits, the model read from it does not: 8 MB of zeros become 64 MB of values.
TEST_F(MemoryLimit, ReadThatRunsOutOfMemoryIsTheFoutBox)
{
    put(at("data.js"), zeros(4'000'000));
    LoadResult loaded = with_room_for(48 * kMiB, [&] { return read_data_file(at("data.js")); });
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->title, "Fout");
    EXPECT_EQ(loaded.error->text, "Er is niet genoeg geheugen vrij om " + at("data.js") + " in te lezen.");
    EXPECT_EQ(loaded.data.groups().size, 0u);

    // With room, the same file reads.
    EXPECT_FALSE(read_data_file(at("data.js")).error);
}

// A save writes its text in pieces of a megabyte, so it needs no memory the size of the text:
// without room for one piece it changes nothing, with room for two it writes the whole text.
TEST_F(MemoryLimit, SaveNeedsRoomForAPieceOfItsTextNotForAllOfIt)
{
    put(at("data.js"), zeros(1'000'000));
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);

    SaveResult refused = with_room_for(kMiB / 4, [&] { return file.save(loaded.data); });
    EXPECT_FALSE(refused.ok);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->title, "Fout bij opslaan");
    EXPECT_NE(refused.error->text.find(" is niet gewijzigd."), std::string::npos) << refused.error->text;
    EXPECT_EQ(slurp(at("data.js")), zeros(1'000'000));

    // The written form takes 7 bytes an element: 7 MB, more than the room.
    SaveResult saved = with_room_for(2 * kMiB, [&] { return file.save(loaded.data); });
    EXPECT_TRUE(saved.ok);
    EXPECT_FALSE(saved.error);
    const std::string text = slurp(at("data.js"));
    EXPECT_GT(text.size(), 7'000'000u);
    EXPECT_TRUE(text == render_data_file(loaded.data));
}

// Each operation either takes the memory it needs before it changes anything or sets back
// what it changed: the data reads exactly as before, and the message says so.
TEST_F(MemoryLimit, OperationThatRunsOutOfMemoryChangesNothing)
{
    const std::string before_text =
        R"([{"group": "G", "categories": [{"name": "C", "subcategories": [{"name": "S", "channels": [)"
        R"({"name": "K", "desc": "d", "url": "u"}]}]}]}])";
    Dashboard data = dashboard_from(before_text);
    data.set_file_name("muziek.js"); // the box names the file being edited
    const std::string before = written(data);
    const std::string big(64 * kMiB, 'x');
    json::ObjectBody& channel = *(*child_list(
        (*child_list((*child_list(data.groups()[0], Level::Group))[0], Level::Category))[0],
        Level::Subcategory))[0].object();

    auto expect_unchanged = [&](const std::optional<Message>& problem) {
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->kind, Message::Kind::Error);
        EXPECT_EQ(problem->title, "Onvoldoende geheugen");
        EXPECT_NE(problem->text.find("niet genoeg geheugen vrij. De gegevens en muziek.js zijn niet "
                                     "gewijzigd."),
                  std::string::npos)
            << problem->text;
        EXPECT_EQ(written(data), before);
    };
    {
        SCOPED_TRACE("add");
        AddOutcome added = with_room_for(16 * kMiB, [&] {
            return add_channel_records(data, NewChannel{"G", "C", "Nieuw", big, "", "u"});
        });
        expect_unchanged(added.problem);
    }
    {
        SCOPED_TRACE("edit a channel: the name is set, then the description fails");
        EditOutcome edited = with_room_for(16 * kMiB, [&] {
            return edit_channel(data, channel, "Nieuwe naam", big, "u");
        });
        expect_unchanged(edited.problem);
    }
    {
        SCOPED_TRACE("rename");
        EditOutcome edited = with_room_for(16 * kMiB, [&] {
            return set_text_member(data, *data.groups()[0].object(), "group", big);
        });
        expect_unchanged(edited.problem);
    }
}

TEST_F(MemoryLimit, SortThatRunsOutOfMemoryHalfWayChangesNothing)
{
    // Many small lists, which sort in turn, then one long one whose keys do not fit.
    std::string text = "[";
    for (int g = 0; g < 200; ++g)
        text += "{\"group\": \"G" + std::to_string(200 - g) + "\", \"categories\": [{\"name\": \"b\"}, {\"name\": \"a\"}]},";
    text += "{\"group\": \"Z\", \"categories\": [{\"name\": \"C\", \"subcategories\": [{\"name\": \"S\", \"channels\": [";
    for (int c = 0; c < 200'000; ++c)
        text += std::string(c ? "," : "") + "{\"name\": \"K" + std::to_string((c * 7919) % 200'000) + "\"}";
    text += "]}]}]}]";
    Dashboard data = dashboard_from(text);
    const std::string before = written(data);

    // Room for the saved order (3 MB), not for the long list's keys (8 MB).
    SortOutcome sorted = with_room_for(5 * kMiB, [&] { return sort_dashboard(data); });
    ASSERT_TRUE(sorted.problem);
    EXPECT_EQ(sorted.problem->title, "Onvoldoende geheugen");
    EXPECT_EQ(written(data), before);

    EXPECT_FALSE(sort_dashboard(data).problem);
    EXPECT_NE(written(data), before);
}

// orbelin-data as a user runs it under `ulimit -v`: the box and exit code 1, never an abort.
TEST_F(MemoryLimit, OrbelinDataUnderALimitReportsInsteadOfAborting)
{
    auto check = [&](const std::string& file) {
        // 400 MB of address space: room for the program and a 40 MB file, not for its model.
        std::string command = "ulimit -v 409600; exec '" + std::string(std::getenv("ORBELIN_DATA"))
            + "' check '" + file + "' >'" + at("stdout") + "' 2>'" + at("stderr") + "'";
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(slurp(at("stdout")), "");
        return slurp(at("stderr"));
    };

    put(at("sparse.js"), "");
    ASSERT_EQ(::truncate(at("sparse.js").c_str(), std::int64_t{50} << 30), 0);
    std::string err = check(at("sparse.js"));
    EXPECT_EQ(err.substr(0, 5), "Fout\n");
    EXPECT_NE(err.find("50,0 GB"), std::string::npos) << err;

    put(at("zeros.js"), zeros(20'000'000));
    err = check(at("zeros.js"));
    EXPECT_EQ(err, "Fout\nEr is niet genoeg geheugen vrij om " + at("zeros.js") + " in te lezen.\n");
}

} // namespace
} // namespace orbelin
