/*
 * Checks the move of a record one place up or down within its own list. The move exchanges the
 * record, with all it holds, with its neighbour and reports the new path code, or reports none
 * when there is no neighbour or the code leads nowhere. Undo restores the data in both cases. A
 * caller who wants to move the same record again has to go on with the reported code, since the
 * old one then points at the neighbour.
 */
#include "move_record.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

constexpr std::string_view kData = R"([
    {"group": "G0", "categories": [{"name": "C0", "subcategories": [
        {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
    {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}]},
    {"group": "G2"}
])";

TEST(MoveRecord, ExchangesWithItsNeighbourAndUndoes)
{
    struct Case {
        std::string_view code;
        // -1 goes towards the front of the list and +1 towards the end, so ch_0_0_0_1 with -1 ends
        // at ch_0_0_0_0.
        int direction;
        std::string_view target;
        std::string_view after;
    } cases[] = {
        {"ch_0_0_0_1", -1, "ch_0_0_0_0", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k1"}, {"name": "k0"}, {"name": "k2"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}]},
            {"group": "G2"}])"},
        // a group moves with everything below it
        {"g_0", +1, "g_1", R"([
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}]},
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
            {"group": "G2"}])"},
        {"c_1_1", -1, "c_1_0", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1b", "x": 1}, {"name": "C1a"}]},
            {"group": "G2"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Dashboard data = dashboard_from(kData);
        MoveOutcome outcome = move_record(data, *parse_path_code(c.code), c.direction);
        // Stops the test here when nothing moved, because the next line dereferences the target.
        ASSERT_TRUE(outcome.target);
        EXPECT_EQ(format_path_code(*outcome.target), c.target);
        EXPECT_EQ(written(data), written(c.after));
        // The undo has to bring back both records of the exchange, and the full comparison also
        // covers what lies below them.
        outcome.undo();
        EXPECT_EQ(written(data), written(kData));
    }
}

TEST(MoveRecord, NothingMovesAtTheEndsOrWhereTheCodeLeadsNowhere)
{
    // The first six codes exist but have no neighbour on that side within the same list. The last
    // three point at nothing, so the direction does not matter.
    struct Case {
        std::string_view code;
        int direction;
    } cases[] = {
        {"g_0", -1},          // first up
        {"g_2", +1},          // last down
        {"s_0_0_0", -1},      // the only element of its list
        {"s_0_0_0", +1},
        {"c_1_0", -1},        // a category never goes into the group above
        {"ch_0_0_0_2", +1},
        {"g_3", -1},          // no such group
        {"c_2_0", +1},        // group without "categories"
        {"s_1_0_0", +1},      // category without "subcategories"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Dashboard data = dashboard_from(kData);
        MoveOutcome outcome = move_record(data, *parse_path_code(c.code), c.direction);
        EXPECT_FALSE(outcome.target);
        // Callable without a move as well, and then without effect.
        outcome.undo();
        EXPECT_EQ(written(data), written(kData));
    }
}

TEST(MoveRecord, RepeatedMovesFollowTheRecord)
{
    Dashboard data = dashboard_from(kData);
    // Replaced by the target after each step: from position 0 to 1 and then to 2, where k0 is last
    // of three.
    PathCode code = *parse_path_code("ch_0_0_0_0");
    for (int i = 0; i < 2; ++i)
        code = *move_record(data, code, +1).target;
    EXPECT_EQ(format_path_code(code), "ch_0_0_0_2");
    // At the end of the list the move reports no target, and the comparison below shows that k0
    // stayed there.
    EXPECT_FALSE(move_record(data, code, +1).target);
    EXPECT_EQ(written(data), written(R"([
        {"group": "G0", "categories": [{"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k1"}, {"name": "k2"}, {"name": "k0"}]}]}]},
        {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}]},
        {"group": "G2"}])"));
}

} // namespace
} // namespace orbelin
