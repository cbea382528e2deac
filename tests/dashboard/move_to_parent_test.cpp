/*
 * Checks the move of a record with all it holds to a chosen place under a chosen parent. The
 * destination names the parent, or none for the list of groups, and the position to insert before,
 * or none for the end. A successful move reports the new path code and can be undone; otherwise
 * the data stays untouched, and a clash of names also yields a message for the user. Each case
 * compares the whole data in written form, which covers the source list, the target list and
 * members the program does not know.
 */
#include "move_to_parent.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

// Unknown members at every level, a subcategory without "channels" and a group without
// "categories"; "Dubbel" stands in both categories of G0, "k" twice.
constexpr std::string_view kData = R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]},
    {"group": "G2"}
])";

// An empty text stands for no parent, which a destination reads as the list of groups. A text that
// is no path code would give the same empty result, so the codes in the tables have to be spelled
// right.
std::optional<PathCode> code(std::string_view text)
{
    return text.empty() ? std::nullopt : parse_path_code(text);
}

TEST(MoveToParent, MovesTheRecordWithAllItHoldsAndUndoes)
{
    struct Case {
        std::string_view what;
        std::string_view code;
        std::string_view parent; // empty: the list of groups
        // Counted in the target list as it stands before the move; nullopt means after its last
        // element.
        std::optional<std::uint32_t> before;
        // Counted after the move, so within one list it can be lower than the place asked for. The
        // first channel of S0, moved to the end of three, becomes ch_0_0_0_2, because taking it
        // out shifts the others forward.
        std::string_view target;
        std::string_view after;
    } cases[] = {
        {"a channel, with its unknown member, last into another group's subcategory",
         "ch_0_0_0_0", "s_1_0_0", std::nullopt, "ch_1_0_0_1", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}, {"name": "k0", "u": [1]}]}]}]},
    {"group": "G2"}])"},
        {"a channel first, beside one of its name", "ch_0_0_1_0", "s_1_0_0", 0u, "ch_1_0_0_0",
         R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": []}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}, {"name": "k"}]}]}]},
    {"group": "G2"}])"},
        {"a channel into a subcategory without a list, which gets one as its last member",
         "ch_0_0_0_2", "s_0_1_1", std::nullopt, "ch_0_1_1_0", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg", "channels": [{"name": "k2"}]}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]},
    {"group": "G2"}])"},
        {"a subcategory with its channels between two of another category", "s_0_0_0", "c_0_1",
         1u, "s_0_1_1", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []},
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]},
    {"group": "G2"}])"},
        {"a category, with its unknown member, into a group without categories", "c_0_1", "g_2",
         std::nullopt, "c_2_0", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]},
    {"group": "G2", "categories": [{"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]}])"},
        {"a category to the front of another group", "c_1_0", "g_0", 0u, "c_0_0", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C2", "subcategories": [{"name": "S2", "channels": [{"name": "k"}]}]},
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": []},
    {"group": "G2"}])"},
        // Within one list: as Omlaag pressed twice, and as Omhoog pressed twice.
        {"the first channel of its list down before the list's end", "ch_0_0_0_0", "s_0_0_0",
         std::nullopt, "ch_0_0_0_2", R"([
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k1"}, {"name": "k2"}, {"name": "k0", "u": [1]}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]},
    {"group": "G2"}])"},
        {"the last group to the top", "g_2", "", 0u, "g_0", R"([
    {"group": "G2"},
    {"group": "G0", "x": 1, "categories": [
        {"name": "C0", "subcategories": [
            {"name": "S0", "channels": [{"name": "k0", "u": [1]}, {"name": "k1"}, {"name": "k2"}]},
            {"name": "Dubbel", "channels": [{"name": "k"}]}]},
        {"name": "C1", "z": null, "subcategories": [
            {"name": "Dubbel", "channels": []}, {"name": "Leeg"}]}]},
    {"group": "G1", "categories": [{"name": "C2", "subcategories": [
        {"name": "S2", "channels": [{"name": "k"}]}]}]}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh data, since the codes count positions in the start data.
        Dashboard data = dashboard_from(kData);
        RelocateOutcome outcome =
            move_to_parent(data, *parse_path_code(c.code), Destination{code(c.parent), c.before});
        // A channel may stand beside another of the same name, as the case with the two channels
        // "k" shows, so no case in this table gives a message.
        EXPECT_FALSE(outcome.problem);
        // Ends the test when nothing moved: the target is dereferenced next.
        ASSERT_TRUE(outcome.target);
        EXPECT_EQ(format_path_code(*outcome.target), c.target);
        // Also shows what stays behind: a list that lost its last record remains as an empty list,
        // as with the categories of G1 after C2 has left.
        EXPECT_EQ(written(data), written(c.after));
        // Where the move had to make a list, as for "Leeg" and for G2, undo must take that member
        // away again. An empty "channels" left behind would make the comparison fail.
        outcome.undo();
        EXPECT_EQ(written(data), written(kData));
    }
}

TEST(MoveToParent, ChangesNothingWhereTheRecordCannotGo)
{
    // There are three kinds of cases: a clash of names, which is explained to the user; a parent
    // of the wrong level or codes that lead nowhere; and moves that would leave the record where
    // it is. The last two pass without a message. C2 is the only category of G1, so the end of
    // that group is its own place.
    struct Case {
        std::string_view what;
        std::string_view code;
        std::string_view parent;
        std::optional<std::uint32_t> before;
        bool refused; // with a box that says why
    } cases[] = {
        {"a subcategory beside one of its name", "s_0_0_1", "c_0_1", std::nullopt, true},
        {"the last category of its group to that group's end", "c_1_0", "g_1", std::nullopt, false},
        {"a channel onto a category", "ch_0_0_0_0", "c_0_1", std::nullopt, false},
        {"a subcategory onto a group", "s_0_0_0", "g_1", std::nullopt, false},
        {"a group into a group", "g_0", "g_1", std::nullopt, false},
        {"a channel in its own place", "ch_0_0_0_1", "s_0_0_0", 1u, false},
        {"a channel right before the next one: its own place", "ch_0_0_0_1", "s_0_0_0", 2u, false},
        {"a record that is not there", "ch_0_0_0_3", "s_1_0_0", std::nullopt, false},
        {"a parent that is not there", "ch_0_0_0_0", "s_1_0_5", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dashboard data = dashboard_from(kData);
        RelocateOutcome outcome =
            move_to_parent(data, *parse_path_code(c.code), Destination{code(c.parent), c.before});
        EXPECT_FALSE(outcome.target);
        // Having no target does not say why. The problem is set only where the user has to be
        // told, which here is the clash of names.
        EXPECT_EQ(outcome.problem.has_value(), c.refused);
        // A refusal must come before the first change: no undo is run here, so a record taken out
        // too early or a list made in vain would show.
        EXPECT_EQ(written(data), written(kData));
    }

    Dashboard data = dashboard_from(kData);
    // The first case of the table again, this time for the wording of the message.
    RelocateOutcome refused =
        move_to_parent(data, *parse_path_code("s_0_0_1"), Destination{code("c_0_1"), {}});
    ASSERT_TRUE(refused.problem);
    EXPECT_EQ(refused.problem->title, "Verplaatsen niet mogelijk");
    // The text names the level and name of the parent and of the record, so it has to be put
    // together from C1 and "Dubbel" as stored in the data.
    EXPECT_EQ(refused.problem->text, "In de categorie \"C1\" staat al een subcategorie \"Dubbel\". "
                                     "Er is niets verplaatst.");
}

TEST(MoveToParent, AListMemberThatIsNoListTakesNothing)
{
    // "channels" is present here but holds the number 5. That differs from a missing member, as
    // with "Leeg" above, which gets a new list.
    const std::string_view odd = R"([{"group": "G", "categories": [{"name": "C", "subcategories": [
        {"name": "S", "channels": 5}, {"name": "T", "channels": [{"name": "k"}]}]}]}])";
    Dashboard data = dashboard_from(odd);
    // No target, and the 5 stays: making a list in its place would throw away data the user has in
    // the file.
    EXPECT_FALSE(move_to_parent(data, *parse_path_code("ch_0_0_1_0"), {code("s_0_0_0"), {}}).target);
    EXPECT_EQ(written(data), written(odd));
}

} // namespace
} // namespace orbelin
