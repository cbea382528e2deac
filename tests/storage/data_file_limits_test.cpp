// The limits of reading and writing data.js: nesting depth, the size of the text a save may
// write, and files too large to hold.
#include "data_file.h"
#include "file_bytes.h"
#include "files.h"
#include "json_reader.h"
#include "temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace orbelin {
namespace {

using orbelin::test::put;
using orbelin::test::slurp;

// A group record whose unknown member holds a value nested `depth` levels deep in all, the
// data's own array counted: arrays and objects take turns.
std::string deep_group(int depth)
{
    std::string open = R"({"group": "Diep", "x": )";
    std::string close = "}";
    for (int level = 3; level <= depth; ++level) {
        open += level % 2 ? "[" : R"({"k": )";
        close += level % 2 ? "]" : "}";
    }
    return open + "0" + std::string(close.rbegin(), close.rend());
}

class DataFileLimits : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir.at(name); }
    // The path as messages name it: with the system's one separator.
    std::string shown(const std::string& name) const { return platform::with_native_separators(at(name)); }
    test::TemporaryFolder dir;
};

TEST_F(DataFileLimits, ValueNestedAThousandLevelsReadsAndSavesAndOneMoreIsAFault)
{
    const int limit = static_cast<int>(json::kMaxDepth);
    const std::string fits = "const dashboardData = [" + deep_group(limit) + "];\n";
    put(at("data.js"), fits);
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error) << loaded.error->text;
    const SaveResult result = file.save(loaded.data);
    ASSERT_TRUE(result.ok) << (result.error ? result.error->text : "");
    const std::string saved = slurp(at("data.js"));
    EXPECT_EQ(saved.substr(0, 53), "const dashboardData = [\n    {\n        \"group\": \"Diep\"");
    LoadResult again = read_data_file(at("data.js"));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(render_data_file(again.data), saved);

    // One level more: the box with the place of the bracket that opens it, within the array
    // text (its "[" is column 1).
    const std::string deeper = "const dashboardData = [" + deep_group(limit + 1) + "];\n";
    put(at("data.js"), deeper);
    LoadResult refused = read_data_file(at("data.js"));
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->title, "Fout in data.js");
    const std::size_t bracket = deeper.find("[0") - deeper.find('['); // level 1001 is an array
    EXPECT_EQ(refused.error->text, "Kan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: Nested "
                                   "deeper than 1000 levels: line 1 column " + std::to_string(bracket + 1)
                                       + " (char " + std::to_string(bracket) + ")");
    EXPECT_EQ(refused.data.groups().size, 0u);
}

// A hundred groups, each holding a value 999 levels deep: 200 kB that would write 400 MB, each
// level indented four spaces further.
TEST_F(DataFileLimits, SaveWhoseTextWouldRunAwayIsRefusedBeforeItIsBuilt)
{
    std::string content = "const dashboardData = [";
    for (int i = 0; i < 100; ++i)
        content += (i ? "," : "") + deep_group(999);
    content += "];\n";
    put(at("data.js"), content);
    DataFile file(at("data.js"));
    LoadResult loaded = file.load();
    ASSERT_FALSE(loaded.error);
    EXPECT_GT(data_file_size(loaded.data), std::uint64_t{380} << 20);

    SaveResult saved = file.save(loaded.data);
    EXPECT_FALSE(saved.ok);
    ASSERT_TRUE(saved.error);
    EXPECT_EQ(saved.error->title, "Fout bij opslaan");
    EXPECT_EQ(saved.error->text.substr(0, saved.error->text.find(" MB worden, meer dan de 256,0 MB")),
              "Kan " + shown("data.js") + " niet opslaan: de tekst zou 381,3");
    EXPECT_NE(saved.error->text.find(shown("data.js") + " is niet gewijzigd."), std::string::npos);
    EXPECT_EQ(slurp(at("data.js")), content);
    EXPECT_EQ(test::entries(dir.path()), std::vector<std::string>{"data.js"});
    EXPECT_THROW(render_data_file(loaded.data), std::length_error);
}

TEST_F(DataFileLimits, SizeOfTheTextIsKnownBeforeItIsBuilt)
{
    const std::string files[] = {
        "[]",
        R"([{"group": "A\"b\\c\n\u0001\ud800", "categories": [{}, [], null, true, -0, 1.5e3, NaN]}])",
        "const dashboardData = [" + deep_group(50) + "];",
    };
    for (const std::string& content : files) {
        put(at("data.js"), content);
        LoadResult loaded = read_data_file(at("data.js"));
        ASSERT_FALSE(loaded.error) << content;
        EXPECT_EQ(data_file_size(loaded.data), render_data_file(loaded.data).size()) << content;
    }
}

// A sparse file of a terabyte: more than any machine has, refused by its size without a byte
// read.
TEST_F(DataFileLimits, FileTooLargeToHoldIsRefusedAtOnceWithItsSize)
{
    put(at("data.js"), "");
    {
        // Through the seam: Windows' C library would write the terabyte of zeros.
        int error = -1;
        platform::File file = platform::open_file(at("data.js"), platform::Access::ReadWrite, error);
        ASSERT_EQ(error, 0);
        ASSERT_EQ(platform::truncate(file.fd(), std::uint64_t{1} << 40), 0);
    }
    const auto start = std::chrono::steady_clock::now();
    LoadResult loaded = read_data_file(at("data.js"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->title, "Fout");
    EXPECT_EQ(loaded.error->text.substr(0, loaded.error->text.find(", en er is")),
              shown("data.js") + " is te groot om in te lezen: het bestand is 1,0 TB");
}

} // namespace
} // namespace orbelin
