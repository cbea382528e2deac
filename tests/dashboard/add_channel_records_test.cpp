/*
 * Checks adding a channel under a group, category and subcategory that are given by name, with
 * missing levels created on the way. A test builds a Dashboard from JSON text, runs
 * add_channel_records on it and compares the dashboard's written form with that of the expected
 * JSON. The table test then calls the outcome's undo on the same data and expects the starting
 * state back. The other tests cover the Dutch message for a list that is no list, the lifetime of
 * the caller's texts, and adds that build on earlier ones.
 */
#include "add_channel_records.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

// The fields run from group, category and subcategory to the channel's own name, description and
// URL. The tables below spell out "Media", "Muziek" and "Jazz" themselves, so a change here must
// be made there too.
const NewChannel kChannel{"Media", "Muziek", "Jazz", "Kanaal", "", "https://k.example"};

// Must match kChannel field by field, with the members in the order name, desc, url, because the
// written forms are compared as text.
constexpr std::string_view kNewChannel =
    R"({"name": "Kanaal", "desc": "", "url": "https://k.example"})";

// `json_text` with every NEW replaced by the record of kChannel.
std::string with_channel(std::string_view json_text)
{
    // The search starts at the front again after each replacement. It ends because the record put
    // in does not itself contain NEW; a channel text with those three capitals would make it loop
    // forever.
    std::string text(json_text);
    for (std::size_t at; (at = text.find("NEW")) != std::string::npos;)
        text.replace(at, 3, kNewChannel);
    return text;
}

// Each case: the data before, and after adding kChannel (NEW stands for the channel record).
// Undo must give back the data before, byte for byte.
struct AddCase {
    // Shown through SCOPED_TRACE, so that a failure inside the loop tells which row it came from.
    const char* what;
    std::string_view before, after;
    const char* added; // where the highest new record stands
};

// Codes in the last column are a level prefix (g, c, s, ch) and zero-based positions from the
// group down. Positions count elements that are passed over as well: in the row with nameless
// elements, "Media" stands fifth in the outer list and the new category comes after two others,
// which gives c_4_2. When several levels are created, the code is that of the topmost one, so
// empty data gives g_0 although a category, a subcategory and a channel were made too.
const AddCase kAddCases[] = {
    {"everything new in empty data", "[]",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}]}])", "g_0"},
    {"new group at the end; a name differing in case or white space is another name",
     R"([{"group": "media", "categories": []}, {"group": " Media", "categories": []}])",
     R"([{"group": "media", "categories": []}, {"group": " Media", "categories": []},
         {"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}]}])", "g_2"},
    {"existing group keeps its place and members; new category at the end",
     R"([{"x": 1, "categories": [{"name": "Film"}], "group": "Media"}, {"group": "Z"}])",
     R"([{"x": 1, "categories": [{"name": "Film"}, {"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}], "group": "Media"}, {"group": "Z"}])", "c_0_1"},
    {"first namesake group and category are used",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": []},
                                           {"name": "Muziek", "subcategories": []}]},
         {"group": "Media", "categories": []}])",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}, {"name": "Muziek", "subcategories": []}]},
         {"group": "Media", "categories": []}])", "s_0_0_0"},
    {"channel appended after existing ones, even an identical one",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"channels": [NEW, {"name": "B"}], "name": "Jazz", "y": null}]}]}])",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"channels": [NEW, {"name": "B"}, NEW], "name": "Jazz", "y": null}]}]}])", "ch_0_0_0_2"},
    {"elements without a text name are passed over",
     R"([3, {"group": 1}, "Media", {"categories": []},
         {"group": "Media", "categories": [7, {"name": ["Muziek"]}]}])",
     R"([3, {"group": 1}, "Media", {"categories": []},
         {"group": "Media", "categories": [7, {"name": ["Muziek"]}, {"name": "Muziek",
            "subcategories": [{"name": "Jazz", "channels": [NEW]}]}]}])", "c_4_2"},
    {"group without categories gets the list at the end of its members",
     R"([{"group": "Media", "x": 1}])",
     R"([{"group": "Media", "x": 1, "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}]}])", "c_0_0"},
    {"category without subcategories gets the list",
     R"([{"group": "Media", "categories": [{"name": "Muziek"}]}])",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}]}])", "s_0_0_0"},
    {"subcategory without channels gets the list",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz"}]}]}])",
     R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
            {"name": "Jazz", "channels": [NEW]}]}]}])", "ch_0_0_0_0"},
};

// One pass over the table checks three things in order: the data after the add, the place reported
// as new, and the data after undo. Undo comes last because it takes away the record the place
// refers to.
TEST(AddChannelRecords, FindsOrCreatesEachLevelAndUndoes)
{
    for (const AddCase& c : kAddCases) {
        SCOPED_TRACE(c.what);
        std::string before = with_channel(c.before);
        std::string after = with_channel(c.after);

        Dashboard data = dashboard_from(before);
        AddOutcome outcome = add_channel_records(data, kChannel);
        EXPECT_FALSE(outcome.problem);
        // The expected text goes through written as well, so the line breaks and indentation of
        // the raw literals in the table do not have to match the dashboard's own layout.
        EXPECT_EQ(written(data), written(after));
        // An ASSERT rather than an EXPECT, since the next check dereferences the optional.
        ASSERT_TRUE(outcome.added);
        EXPECT_EQ(format_path_code(*outcome.added), c.added);
        outcome.undo();
        EXPECT_EQ(written(data), written(before));
    }
}

// The message names the file that holds the data: data.js unless the editor names another.
TEST(AddChannelRecords, MessageNamesTheDataFile)
{
    const struct {
        const char* file_name; // nullptr: not set
        std::string_view text;
    } cases[] = {
        {nullptr, "Het kanaal is niet toegevoegd: bij de groep 'Media' is \"categories\" in data.js "
                  "geen lijst."},
        {"muziek.js", "Het kanaal is niet toegevoegd: bij de groep 'Media' is \"categories\" in "
                      "muziek.js geen lijst."},
    };
    for (const auto& c : cases) {
        Dashboard data = dashboard_from(R"([{"group": "Media", "categories": "Muziek"}])");
        // The first case leaves the name unset, so its expected text shows the default, data.js;
        // calling the setter with a null pointer would test something else.
        if (c.file_name)
            data.set_file_name(c.file_name);
        AddOutcome outcome = add_channel_records(data, kChannel);
        ASSERT_TRUE(outcome.problem);
        EXPECT_EQ(outcome.problem->text, c.text);
    }
}

// The wrong value sits one level deeper in each case: a string for the categories, a number for
// the subcategories, an object for the channels. The levels above it are found by name first, so
// the message is expected to name the record that holds the bad list, not the one that was to be
// added.
TEST(AddChannelRecords, ListThatIsNotAListIsReportedAndNothingChanges)
{
    struct Case {
        std::string_view data, named;
    } cases[] = {
        {R"([{"group": "Media", "categories": "Muziek"}])", "groep 'Media'"},
        {R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": 5}]}])",
         "categorie 'Muziek'"},
        {R"([{"group": "Media", "categories": [{"name": "Muziek", "subcategories": [
                {"name": "Jazz", "channels": {"name": "Kanaal"}}]}]}])",
         "subcategorie 'Jazz'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Dashboard data = dashboard_from(c.data);
        AddOutcome outcome = add_channel_records(data, kChannel);
        ASSERT_TRUE(outcome.problem);
        EXPECT_EQ(outcome.problem->kind, Message::Kind::Warning);
        EXPECT_EQ(outcome.problem->title, "Ongeldige gegevens");
        EXPECT_NE(outcome.problem->text.find(c.named), std::string::npos) << outcome.problem->text;
        // Compared before undo as well as after it. With the later check alone, an add that
        // changed the data and an undo that repaired it would pass together.
        EXPECT_EQ(written(data), written(c.data));
        outcome.undo(); // harmless
        EXPECT_EQ(written(data), written(c.data));
    }
}

// The dashboard outlives the strings passed in, so it may not go on pointing into them.
TEST(AddChannelRecords, StoresCopiesOfTheTexts)
{
    Dashboard data = dashboard_from("[]");
    {
        std::string texts[] = {"G", "C", "S", "Naam", "Omschrijving", "https://u.example"};
        add_channel_records(data, {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
        // Overwritten with the same number of characters, so the strings keep their storage: a
        // record that still pointed there would now read as a row of # signs. The array is also
        // gone before the data is written out.
        for (std::string& text : texts)
            text.assign(text.size(), '#');
    }
    EXPECT_EQ(written(data), written(R"([{"group": "G", "categories": [{"name": "C",
        "subcategories": [{"name": "S", "channels": [{"name": "Naam", "desc": "Omschrijving",
        "url": "https://u.example"}]}]}]}])"));
}

// The second add finds Media and Muziek and creates just Pop, placed after Jazz. The third finds
// Jazz again and appends an identical channel there, so Jazz ends with two equal records and Pop
// with one.
TEST(AddChannelRecords, RepeatedAddsReuseTheRecordsCreatedBefore)
{
    Dashboard data = dashboard_from("[]");
    add_channel_records(data, kChannel);
    add_channel_records(data, {"Media", "Muziek", "Pop", "P", "", "u"});
    add_channel_records(data, kChannel);
    EXPECT_EQ(written(data), written(with_channel(R"([{"group": "Media", "categories": [
        {"name": "Muziek", "subcategories": [{"name": "Jazz", "channels": [NEW, NEW]},
        {"name": "Pop", "channels": [{"name": "P", "desc": "", "url": "u"}]}]}]}])")));
}

} // namespace
} // namespace orbelin
