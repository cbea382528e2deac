#include "sort_records.h"

#include "dashboard_fixture.h"
#include "find_by_name.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

TEST(LowerCaseKey, FullDefaultMappingWithoutLocale)
{
    struct Case {
        std::string_view name, key;
    } cases[] = {
        {"Zebra", "zebra"},
        {"apple 10", "apple 10"},
        {"", ""},
        {"\xC3\x89mile", "\xC3\xA9mile"},              // Émile
        {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},       // İ becomes i + combining dot (no Turkish rule)
        {"I", "i"},                                    // no Turkish dotless ı
        {"Stra\xC3\x9F" "e", "stra\xC3\x9F" "e"},      // ß stays
        {"\xE1\xBA\x9E", "\xC3\x9F"},                  // capital ẞ becomes ß
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"}, // ΟΔΟΣ: final ς
        {"\xCE\xA3", "\xCF\x83"},                      // Σ alone: σ
        {"\xC7\x85", "\xC7\x86"},                      // titlecase ǅ
        {"\xE2\x84\xAA", "k"},                         // Kelvin sign
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},      // Deseret, outside the BMP
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lower_case_key(c.name), c.key) << c.name;
}

TEST(LowerCaseKey, QuickLatinPathAgreesWithTheFullMapping)
{
    // A leading İ sends the whole text through the full mapping, which gives "i̇" for it. The
    // texts are long enough to be read eight bytes at a time.
    for (unsigned c = 0; c < 0x100; ++c) {
        std::string text = c < 0x80 ? std::string(1, static_cast<char>(c))
                                    : std::string{static_cast<char>(0xC0 | (c >> 6)),
                                                  static_cast<char>(0x80 | (c & 0x3F))};
        text = "Wo" + text + "rdW" + text + "ORDS";
        EXPECT_EQ("i\xCC\x87" + lower_case_key(text), lower_case_key("\xC4\xB0" + text))
            << std::hex << c;
    }
}

// Every character of the blocks the quick path takes as they stand (emoji, symbols and dingbats,
// variation selectors), and the edges around them, beside Latin letters that do change.
TEST(LowerCaseKey, QuickSymbolPathAgreesWithTheFullMapping)
{
    auto utf8 = [](unsigned c) {
        std::string out;
        if (c < 0x10000) {
            out = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            out = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                   static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
        }
        return out;
    };
    const std::pair<unsigned, unsigned> ranges[] = {
        {0x25C0, 0x2C3F}, {0xFDF0, 0xFE4F}, {0x1EFF0, 0x1FFFF}, {0x20000, 0x2000F}};
    for (auto [first, last] : ranges) {
        for (unsigned c = first; c <= last; ++c) {
            const std::string text = "Ab" + utf8(c) + " Cd";
            EXPECT_EQ("i\xCC\x87" + lower_case_key(text), lower_case_key("\xC4\xB0" + text))
                << std::hex << c;
        }
    }
    EXPECT_EQ(lower_case_key("\xE2\x9C\x88\xEF\xB8\x8F Vliegen"), "\xE2\x9C\x88\xEF\xB8\x8F vliegen"); // ✈️
}

TEST(LowerCaseKey, KeptLoneSurrogate)
{
    // The reader keeps a lone \ud800 as ED A0 80; lower-casing must survive it.
    std::string key = lower_case_key("A\xED\xA0\x80" "B");
    EXPECT_EQ(key, "a\xED\xA0\x80" "b") << testing::PrintToString(key);
}

TEST(SortDashboard, OrderIsByCodePointOfTheLowerCasedNameAndStable)
{
    Dashboard data = dashboard_from(R"([{"group": "Zebra"}, {"group": "apple"}, {"group": "Banana"},
        {"group": "\u00e9clair"}, {"group": "z"}, {"group": " x"}, {"group": ""}, {"group": "10"},
        {"group": "9"}, {"group": "abc"}, {"group": "ABC"}, {"group": "Abc"}, {"group": "\u00c9"}])");
    sort_dashboard(data);
    std::vector<std::string_view> expected = {"", " x", "10", "9", "abc", "ABC", "Abc", "apple",
        "Banana", "z", "Zebra", "\xC3\x89", "\xC3\xA9" "clair"};
    EXPECT_EQ(list_names(&data.groups(), Level::Group), expected);
}

TEST(SortDashboard, LongListsStayStable)
{
    // Long enough for the merging sort rather than the insertion sort of short lists.
    std::string json = "[{\"group\": \"G\", \"categories\": [{\"name\": \"C\", \"subcategories\": "
                       "[{\"name\": \"S\", \"channels\": [";
    const char* names[] = {"b", "A", "a", "B", "c"};
    for (int i = 0; i < 100; ++i)
        json += (i ? ", " : "") + std::string("{\"name\": \"") + names[i % 5] + "\", \"desc\": \""
              + std::to_string(i) + "\"}";
    json += "]}]}]}]";
    Dashboard data = dashboard_from(json);
    sort_dashboard(data);
    sort_dashboard(data); // a second sort changes nothing

    std::string expected;
    for (std::string_view key : {"a", "b", "c"})
        for (int i = 0; i < 100; ++i)
            if (lower_case_key(names[i % 5]) == key)
                expected += std::string(names[i % 5]) + std::to_string(i) + " ";
    std::string actual;
    const json::Value& subcategory = (*child_list((*child_list(data.groups()[0], Level::Group))[0],
                                                  Level::Category))[0];
    for (const json::Value& channel : *child_list(subcategory, Level::Subcategory))
        actual += std::string(*record_name(channel, Level::Channel))
                + std::string(channel.object()->get("desc")->text()) + " ";
    EXPECT_EQ(actual, expected);
}

constexpr std::string_view kNested = R"([
    {"group": "b", "channels": [1], "categories": [
        {"name": "Y", "subcategories": [
            {"name": "q", "channels": [{"name": "2"}, {"name": "1", "x": [0]}]},
            {"name": "P"}]},
        {"name": "X", "extra": 1, "subcategories": []}]},
    {"group": "A", "categories": "tekst"},
    {"x": true, "group": "a"}
])";

// Each case also walked in two halves at once, as a big file is.
constexpr std::size_t kWalks[] = {SIZE_MAX, 0};

TEST(SortDashboard, SortsAllFourLevelsLeavingAbsentListsAbsentAndUndoes)
{
    for (std::size_t two_parts_from : kWalks) {
        SCOPED_TRACE(two_parts_from);
        Dashboard data = dashboard_from(kNested);
        SortOutcome outcome = sort_dashboard(data, two_parts_from);
        EXPECT_FALSE(outcome.problem);
        EXPECT_EQ(written(data), written(R"([
            {"group": "A", "categories": "tekst"},
            {"x": true, "group": "a"},
            {"group": "b", "channels": [1], "categories": [
                {"name": "X", "extra": 1, "subcategories": []},
                {"name": "Y", "subcategories": [
                    {"name": "P"},
                    {"name": "q", "channels": [{"name": "1", "x": [0]}, {"name": "2"}]}]}]}
        ])"));
        outcome.undo();
        EXPECT_EQ(written(data), written(kNested));
    }
}

TEST(SortDashboard, RecordWithoutATextNameStopsTheSortBeforeAnyChange)
{
    struct Case {
        std::string_view data, names;
    } cases[] = {
        {R"([{"group": "b"}, 3])", "is groep nr. 2 geen object"},
        {R"([{"group": "b"}, {"group": "a", "categories": [{"name": "y"}, {"naam": "x"}]}])",
         "heeft categorie nr. 2 van groep 'a' geen naam"},
        {R"([{"group": "b"}, {"group": "a", "categories": [{"name": "c", "subcategories": [
            {"name": "s", "channels": [{"name": "z"}, {"name": "y"}, {"name": null}]}]}]}])",
         "heeft kanaal nr. 3 van subcategorie 's' in categorie 'c' in groep 'a' een naam die "
         "geen tekst is"},
        {R"([{"group": "b"}, {"group": "a", "categories": [{"name": "d"}, {"name": "c",
            "subcategories": [{"name": "t"}, {"name": "s", "channels": ["z"]}]}]}])",
         "is kanaal nr. 1 van subcategorie 's' in categorie 'c' in groep 'a' geen object"},
        // Faults in both halves of the groups: the first half's is met first.
        {R"([{"group": "d", "categories": [{"naam": "x"}]}, {"group": "c"},
            {"group": "b"}, {"group": "a", "categories": [3]}])",
         "heeft categorie nr. 1 van groep 'd' geen naam"},
    };
    for (const Case& c : cases) {
        for (std::size_t two_parts_from : kWalks) {
            SCOPED_TRACE(c.data);
            SCOPED_TRACE(two_parts_from);
            Dashboard data = dashboard_from(c.data);
            SortOutcome outcome = sort_dashboard(data, two_parts_from);
            ASSERT_TRUE(outcome.problem);
            EXPECT_EQ(outcome.problem->kind, Message::Kind::Warning);
            EXPECT_EQ(outcome.problem->title, "Ongeldige gegevens");
            EXPECT_NE(outcome.problem->text.find(c.names), std::string::npos) << outcome.problem->text;
            EXPECT_EQ(written(data), written(c.data));
        }
    }
}

// The message names the file that holds the data: data.js unless the editor names another.
TEST(SortDashboard, MessageNamesTheDataFile)
{
    const struct {
        const char* file_name; // nullptr: not set
        std::string_view text;
    } cases[] = {
        {nullptr, "Er is niets gesorteerd. In data.js is groep nr. 2 geen object."},
        {"muziek.js", "Er is niets gesorteerd. In muziek.js is groep nr. 2 geen object."},
    };
    for (const auto& c : cases) {
        Dashboard data = dashboard_from(R"([{"group": "b"}, 3])");
        if (c.file_name)
            data.set_file_name(c.file_name);
        SortOutcome outcome = sort_dashboard(data);
        ASSERT_TRUE(outcome.problem);
        EXPECT_EQ(outcome.problem->text, c.text);
    }
}

} // namespace
} // namespace orbelin
