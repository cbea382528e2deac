/*
 * Checks that deleting a record takes out the element a path code points at, with all it holds,
 * and that undo puts it back in the same place. Each test builds a dashboard from JSON text,
 * deletes by code, and compares the whole data in written form, so a change anywhere else would
 * show as well. Several deletions are undone in reverse order.
 */
#include "delete_record.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

// The 5 among the categories of G1 is no record, yet it takes up position 2, so c_1_2 can address
// and delete it.
constexpr std::string_view kData = R"([
    {"group": "G0", "categories": [{"name": "C0", "subcategories": [
        {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
    {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}, 5]}
])";

TEST(DeleteRecord, RemovesTheRecordWithEverythingBelowAndUndoes)
{
    struct Case {
        std::string_view code;
        std::string_view after;
    } cases[] = {
        {"ch_0_0_0_0", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k1"}, {"name": "k2"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}, 5]}])"},
        {"ch_0_0_0_2", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}, 5]}])"},
        // the parent stays, with its list empty
        {"s_0_0_0", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": []}]},
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}, 5]}])"},
        {"c_1_0", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1b", "x": 1}, 5]}])"},
        {"c_1_2", R"([
            {"group": "G0", "categories": [{"name": "C0", "subcategories": [
                {"name": "S0", "channels": [{"name": "k0"}, {"name": "k1"}, {"name": "k2"}]}]}]},
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}]}])"},
        {"g_0", R"([
            {"group": "G1", "categories": [{"name": "C1a"}, {"name": "C1b", "x": 1}, 5]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh dashboard for each case, because the codes count positions in the untouched
        // data.
        Dashboard data = dashboard_from(kData);
        DeleteOutcome outcome = delete_record(data, *parse_path_code(c.code));
        EXPECT_TRUE(outcome.removed);
        EXPECT_EQ(written(data), written(c.after));
        // Comparing with the full start data also checks the position: k0 has to come back before
        // k1, not at the end.
        outcome.undo();
        EXPECT_EQ(written(data), written(kData));
    }
}

TEST(DeleteRecord, CodeThatLocatesNothingChangesNothing)
{
    // The codes fail for different reasons: an index past the end (g_2, c_0_1, ch_0_0_0_3), a
    // category without a list of subcategories (s_1_0_0), and a parent that is the number 5
    // (s_1_2_0).
    for (std::string_view code : {"g_2", "c_0_1", "s_1_0_0", "s_1_2_0", "ch_0_0_0_3"}) {
        Dashboard data = dashboard_from(kData);
        DeleteOutcome outcome = delete_record(data, *parse_path_code(code));
        EXPECT_FALSE(outcome.removed) << code;
        // The undo must be callable, and do nothing, even when no record was removed.
        outcome.undo();
        EXPECT_EQ(written(data), written(kData)) << code;
    }
}

TEST(DeleteRecord, DeletingEveryGroupLeavesAnEmptyList)
{
    Dashboard data = dashboard_from(kData);
    // The last group goes first, so g_0 still means the same group afterwards.
    DeleteOutcome first = delete_record(data, *parse_path_code("g_1"));
    DeleteOutcome second = delete_record(data, *parse_path_code("g_0"));
    EXPECT_EQ(written(data), "[]");
    // Last deletion first: each undo then finds the list as its own deletion left it.
    second.undo();
    first.undo();
    EXPECT_EQ(written(data), written(kData));
}

} // namespace
} // namespace orbelin
