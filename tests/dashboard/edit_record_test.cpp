/*
 * Checks how texts are written into a record: a present member is replaced where it stands, a
 * missing one is added at the end, and undo brings back the old value or takes the added member
 * away. The tests edit the object of the first group, also for channels, since the edit functions
 * are handed the object itself and not a path. Results are compared in written form, which shows
 * the order of members as well as their values.
 */
#include "edit_record.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

// The reference points into the data passed in, so it is fetched anew for each edit. The first
// element has to be an object.
json::ObjectBody& first_group(Dashboard& data)
{
    return *data.groups()[0].object();
}

TEST(SetTextMember, ReplacesTheValueWhereTheMemberStandsAndUndoes)
{
    struct Case {
        std::string_view before, text, after;
    } cases[] = {
        {R"([{"x": 1, "group": "Oud", "categories": []}])", "Nieuw",
         R"([{"x": 1, "group": "Nieuw", "categories": []}])"},
        {R"([{"categories": [], "group": "Oud"}])", "",
         R"([{"categories": [], "group": ""}])"},
        // whatever stood there, a text is stored
        {R"([{"group": {"a": [1, 2]}, "y": null}])", "Tekst",
         R"([{"group": "Tekst", "y": null}])"},
        {R"([{"group": 12}])", "12", R"([{"group": "12"}])"},
        // a missing member is added after the others
        {R"([{"categories": [], "z": false}])", "Nieuw",
         R"([{"categories": [], "z": false, "group": "Nieuw"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Dashboard data = dashboard_from(c.before);
        // Only the undo is kept from the outcome. It is run while the dashboard it belongs to is
        // still alive.
        Undo undo = set_text_member(data, first_group(data), "group", c.text).undo;
        EXPECT_EQ(written(data), written(c.after));
        undo();
        EXPECT_EQ(written(data), written(c.before));
    }
}

TEST(SetTextMember, StoresACopyOfKeyAndText)
{
    Dashboard data = dashboard_from(R"([{"group": "G"}])");
    {
        // Key and text live only in this block. Overwriting them with as many # characters makes a
        // stored view show up as "#####" instead of "extra".
        std::string key = "extra";
        std::string text = "Waarde";
        set_text_member(data, first_group(data), key, text);
        key.assign(key.size(), '#');
        text.assign(text.size(), '#');
    }
    EXPECT_EQ(written(data), written(R"([{"group": "G", "extra": "Waarde"}])"));
}

TEST(EditChannel, SetsNameDescAndUrlInPlaceAndUndoes)
{
    struct Case {
        std::string_view before, after;
    } cases[] = {
        {R"([{"url": "oud", "x": [1], "name": "Oud", "desc": "oud"}])",
         R"([{"url": "https://n.example", "x": [1], "name": "Nieuw", "desc": ""}])"},
        // missing members come after the others, in the order name, desc, url
        {R"([{"x": 1, "url": 5}])",
         R"([{"x": 1, "url": "https://n.example", "name": "Nieuw", "desc": ""}])"},
        {R"([{}])", R"([{"name": "Nieuw", "desc": "", "url": "https://n.example"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Dashboard data = dashboard_from(c.before);
        // The empty description is a given value, so it is stored as "" and also creates a missing
        // member. Leaving a member alone takes nullopt, as tested below.
        Undo undo = edit_channel(data, first_group(data), "Nieuw", "", "https://n.example").undo;
        EXPECT_EQ(written(data), written(c.after));
        undo();
        EXPECT_EQ(written(data), written(c.before));
    }
}

// A member given as nullopt, an entry the user left alone, stays as it is, absent or odd.
TEST(EditChannel, LeavesMembersNotGivenAsTheyAre)
{
    // The lone surrogate cannot be written as valid UTF-8, and null and 123 are no texts.
    // Rewriting a member that was not given would risk changing such values.
    const std::string_view before = R"([{"name": "Surr\ud800", "desc": null, "url": 123}])";
    Dashboard data = dashboard_from(before);
    Undo undo = edit_channel(data, first_group(data), std::nullopt, std::nullopt, "u").undo;
    EXPECT_EQ(written(data), written(R"([{"name": "Surr\ud800", "desc": null, "url": "u"}])"));
    undo();
    EXPECT_EQ(written(data), written(before));

    data = dashboard_from(R"([{"name": "N"}])");
    // With nullopt an absent member stays absent: no empty desc or url appears beside the name.
    edit_channel(data, first_group(data), "M", std::nullopt, std::nullopt);
    EXPECT_EQ(written(data), written(R"([{"name": "M"}])"));
}

} // namespace
} // namespace orbelin
