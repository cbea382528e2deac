/*
 * Checks the lookup of a record by its exact name within one list, and the list of names that goes
 * with it. Both take a pointer to the list, which may be null, and a level that decides which
 * member holds the name. Positions count all elements, also those that are no record, so a result
 * can be used as an index into the list.
 */
#include "find_by_name.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;

// Namesakes, near-namesakes and elements that have no text name.
constexpr std::string_view kGroups = R"([
    {"group": "Muziek"},
    {"group": " Muziek"},
    {"group": "muziek"},
    {"group": 1},
    5,
    {"name": "Muziek"},
    {"categories": [], "group": "Muziek", "x": true},
    {"group": "Cafe\u0301"},
    {"group": "Caf\u00e9"},
    {"group": ""},
    {"group": "1"}
])";

TEST(FindByName, FirstExactMatchInListOrder)
{
    Dashboard data = dashboard_from(kGroups);
    struct Case {
        std::string_view name;
        std::optional<std::uint32_t> found;
    } cases[] = {
        {"Muziek", 0},         // the first of two namesakes
        {" Muziek", 1},        // stored names are not trimmed
        {"muziek", 2},         // case matters
        {"MUZIEK", std::nullopt},
        {"Muziek ", std::nullopt},
        {"Cafe\xCC\x81", 7},   // no normalisation: decomposed and precomposed differ
        {"Caf\xC3\xA9", 8},
        {"", 9},
        {"1", 10},             // the number 1 is not the text "1"
        {"Onbekend", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_by_name(&data.groups(), Level::Group, c.name), c.found) << c.name;
}

TEST(FindByName, UsesTheNameMemberOfTheLevel)
{
    Dashboard data = dashboard_from(kGroups);
    // Below the groups the name stands in "name", which only element 5 has, so the groups called
    // Muziek are passed over.
    EXPECT_EQ(find_by_name(&data.groups(), Level::Category, "Muziek"), 5u);
    EXPECT_EQ(find_by_name(&data.groups(), Level::Channel, "Muziek"), 5u);
    EXPECT_EQ(find_by_name(nullptr, Level::Group, "Muziek"), std::nullopt);
}

TEST(ListNames, OneEntryPerRecordAlignedWithPositions)
{
    Dashboard data = dashboard_from(kGroups);
    // Positions 3, 4 and 5 have no text under "group" and still get an empty entry, which keeps
    // later names at their index. Position 9 is empty because its name really is, so the list
    // alone does not tell the two apart.
    std::vector<std::string_view> expected = {
        "Muziek", " Muziek", "muziek", "", "", "", "Muziek", "Cafe\xCC\x81", "Caf\xC3\xA9", "", "1"};
    EXPECT_EQ(list_names(&data.groups(), Level::Group), expected);
    EXPECT_TRUE(list_names(nullptr, Level::Group).empty());
}

} // namespace
} // namespace orbelin
