#include "path_code.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;

TEST(PathCode, FormatsAndParsesBack)
{
    struct Case {
        PathCode code;
        std::string_view text;
    } cases[] = {
        {{Level::Group, {0}}, "g_0"},
        {{Level::Category, {0, 1}}, "c_0_1"},
        {{Level::Subcategory, {0, 1, 2}}, "s_0_1_2"},
        {{Level::Channel, {0, 1, 2, 3}}, "ch_0_1_2_3"},
        {{Level::Channel, {10, 200, 3000, 4294967295u}}, "ch_10_200_3000_4294967295"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_path_code(c.code), c.text);
        EXPECT_EQ(parse_path_code(c.text), c.code) << c.text;
    }
}

TEST(PathCode, RejectsAnythingButTheExactForm)
{
    const std::string_view rejected[] = {
        "", "g", "g_", "_0", "0", "x_0", "G_0", "gg_0", "h_0_1_2_3", "cc_0_1",
        // "c" and "ch" are told apart by the whole prefix, then by the number of fields.
        "c_0", "c_0_1_2", "ch_0_1", "ch_0_1_2", "ch_0_1_2_3_4", "s_0_1", "g_0_1",
        // empty fields and extra underscores
        "g__0", "g_0_", "c_0__1", "ch_0_1_2_3_", "__", "g_0__",
        // not plain decimal digits
        "g_-1", "g_+1", "g_01", "g_00", "g_1a", "g_ 1", "g_1 ", "g_1.0", "g_0x1", "g_\xD9\xA3",
        // beyond 32 bits
        "g_4294967296", "g_99999999999999999999",
        // other separators
        "g-0", "c_0-1", "g_0\n",
    };
    for (std::string_view text : rejected)
        EXPECT_EQ(parse_path_code(text), std::nullopt) << testing::PrintToString(text);
}

TEST(PathCode, LocateFollowsTheIndexesOneLevelAtATime)
{
    Dashboard data = dashboard_from(R"([
        {"group": "A", "categories": [{"name": "A1", "subcategories": [
            {"name": "A1a", "channels": [{"name": "k0"}, {"name": "k1"}]}]}]},
        {"group": "B"},
        {"group": "C", "categories": "geen lijst"},
        7,
        {"group": "E", "categories": [3, {"name": "E2", "channels": [{"name": "x"}]}]}
    ])");
    struct Case {
        std::string_view code;
        std::optional<std::uint32_t> index; // the slot's index when found
        std::string_view name;              // the found record's name, if it has one
    } cases[] = {
        {"g_0", 0, "A"},
        {"c_0_0", 0, "A1"},
        {"s_0_0_0", 0, "A1a"},
        {"ch_0_0_0_1", 1, "k1"},
        {"c_4_0", 0, ""},                  // a number element is still a place in its list
        {"ch_0_0_0_2", std::nullopt, ""},  // past the end
        {"g_5", std::nullopt, ""},
        {"c_0_1", std::nullopt, ""},
        {"c_1_0", std::nullopt, ""},       // no "categories"
        {"c_2_0", std::nullopt, ""},       // "categories" is not a list
        {"c_3_0", std::nullopt, ""},       // the group is a number
        {"s_4_0_0", std::nullopt, ""},     // the category is a number
        {"s_4_1_0", std::nullopt, ""},     // channels are not reached past subcategories
        {"ch_4294967295_0_0_0", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::optional<RecordSlot> slot = locate(data, *parse_path_code(c.code));
        ASSERT_EQ(slot.has_value(), c.index.has_value());
        if (!slot)
            continue;
        EXPECT_EQ(slot->index, *c.index);
        Level level = parse_path_code(c.code)->level;
        EXPECT_EQ(record_name(slot->record(), level).value_or(""), c.name);
    }
}

} // namespace
} // namespace orbelin
