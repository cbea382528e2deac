/*
 * Checks the search over all records, from the folding of a text to a key up to keeping the keys
 * in step with a changed dashboard. Keys are made in slices by add_more, find answers with record
 * numbers, and code turns such a number into a path code. After a change to the data, the matching
 * follow function is called with the new data and must leave the search answering like one built
 * from scratch. When the keys are incomplete or do not fit the change, it returns false.
 */
#include "find_records.h"
#include "add_channel_records.h"
#include "delete_record.h"
#include "edit_record.h"
#include "move_record.h"
#include "move_to_parent.h"
#include "sort_records.h"
#include "search_key.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

namespace orbelin {
namespace {

using test::dashboard_from;

TEST(SearchKey, FoldsCaseAccentsAndLeadingEmoji)
{
    // Folding makes different spellings meet, so accents, case, width and ligatures go, while
    // emoji are dropped at the start only.
    struct Case {
        std::string_view text;
        std::string_view key;
    } cases[] = {
        {"📺 Steve Mould", "steve mould"},
        {"Été", "ete"},
        {"E\u0301te\u0301", "ete"},          // accents as combining marks
        {"🇳🇱 Fryslân", "fryslan"},          // a flag: two regional indicators
        {"✈️ Reizen", "reizen"},             // with its variation selector
        {"👩🏽‍🚀 Ruimte", "ruimte"},            // skin tone and zero width joiners
        {"  \t Straße", "strasse"},
        {"ＦＵＬＬ ﬁx²", "full fix2"},
        {"İstanbul", "istanbul"},
        // Letters without a decomposition, small and capital, as Latin-ASCII spells them.
        {"Søren Ørsted", "soren orsted"},
        {"Æsir æble", "aesir aeble"},
        {"Œuvre cœur", "oeuvre coeur"},
        {"Łódź Wałęsa", "lodz walesa"},
        {"Đakovo đak", "dakovo dak"},
        {"Þór þorn", "thor thorn"},
        {"ẞ Groß", "ss gross"},
        {"Ðóra", "dora"},
        {"Ħal Ġħaxaq", "hal ghaxaq"},
        {"ı Ŋ ŧ ĸ ƒ", "i n t q f"},
        {"Ελλάδα", "ελλαδα"},
        {"Rock 🎸 live", "rock 🎸 live"},   // only emoji at the start are left out
        {"10 🎵", "10 🎵"},                 // a digit is no emoji
        {std::string_view("a\0b", 3), "ab"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(search_key(c.text), c.key);
    }
    // Bytes that are no UTF-8 (a kept lone surrogate) are taken as U+FFFD.
    EXPECT_EQ(search_key("a\xED\xA0\x80"), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Holds 14 records in all: 3 groups, 2 categories, 3 subcategories and 6 channels. Two of those
// channels are odd, one with numbers for name and URL and one a bare text, but they count as
// records too.
constexpr std::string_view kData = R"([
    {"group": "Wetenschap", "categories": [
        {"name": "Proeven", "subcategories": [
            {"name": "Natuurkunde", "channels": [
                {"name": "📺 Steve Mould", "url": "https://www.youtube.com/@SteveMould"},
                {"name": "Steve Ramsey", "url": "https://www.youtube.com/@steveramsey"},
                {"name": "Été à Paris", "url": "https://x.example/ete"}]},
            {"name": "Steve's werkplaats", "channels": [{"name": 5, "url": 7}, "geen record"]}]}]},
    {"group": "Mould"},
    {"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
        {"name": "Koor", "channels": [{"name": "Steve Mould", "desc": "Mould in de beschrijving"}]}]}]}
])";

// The keys made in one go, or a slice of a few records at a time.
TEST(RecordSearch, FindsByPartOfANameOrAChannelsUrlTopToBottom)
{
    const Dashboard data = dashboard_from(kData);
    for (std::size_t slice : {std::size_t{1000}, std::size_t{1}, std::size_t{4}}) {
        SCOPED_TRACE(slice);
        RecordSearch search(data);
        // Starts at 1 because the call that returns true, which finishes the work, does not run
        // the loop body.
        int slices = 1;
        while (!search.add_more(data, slice))
            ++slices;
        // The division rounds up: slices of 4 give 17 / 4 = 4 calls, slices of 1 give 14, and 1000
        // gives 1. The call that reaches the last record must therefore report completion itself,
        // without an extra empty call.
        EXPECT_EQ(slices, (14 + slice - 1) / slice);
        // The typed text is folded like the names, so "STEVE" and "📺 steve" find the same four
        // records. Results are expected in document order, a parent before what it holds. A text
        // that folds to nothing finds nothing rather than everything.
        struct Case {
            std::string_view typed;
            std::vector<std::string_view> found;
        } cases[] = {
            {"mould", {"ch_0_0_0_0", "g_1", "ch_2_0_0_0"}},   // not by the description
            {"STEVE", {"ch_0_0_0_0", "ch_0_0_0_1", "s_0_0_1", "ch_2_0_0_0"}},
            {"steve m", {"ch_0_0_0_0", "ch_2_0_0_0"}},
            {"ete", {"g_0", "ch_0_0_0_2"}},                    // "Wetenschap" holds it too
            {"été à", {"ch_0_0_0_2"}},
            {"@steveramsey", {"ch_0_0_0_1"}},                  // by URL alone
            {"youtube", {"ch_0_0_0_0", "ch_0_0_0_1"}},
            {"📺 steve", {"ch_0_0_0_0", "ch_0_0_0_1", "s_0_0_1", "ch_2_0_0_0"}},
            {"mouldsteve", {}},                                // a name and a URL never join
            {"xyz", {}},
            {"", {}},
            {"🎸", {}},                                         // folds to nothing
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            std::vector<std::string> texts;
            // Results are record numbers, which mean something only to this search, so they are
            // turned into path codes for comparison.
            for (std::uint32_t record : search.find(c.typed))
                texts.push_back(format_path_code(search.code(record)));
            EXPECT_EQ(std::vector<std::string>(c.found.begin(), c.found.end()), texts);
        }
        EXPECT_EQ(search.size(), 14u) << "every record, also one without a name";
    }
}

TEST(RecordSearch, SearchesTheRecordsThatHaveTheirKeysAndStopsWhereTheDataChanged)
{
    Dashboard data = dashboard_from(kData);
    RecordSearch search(data);
    EXPECT_FALSE(search.add_more(data, 4)); // g_0 c_0_0 s_0_0_0 ch_0_0_0_0
    // Three records hold "mould", but the other two come after the first four and have no keys
    // yet.
    ASSERT_EQ(search.find("mould").size(), 1u);
    EXPECT_EQ(format_path_code(search.code(search.find("mould")[0])), "ch_0_0_0_0");

    // Shortens the list directly, behind the back of the search, which had stopped halfway through
    // the first group.
    data.groups().size = 0; // the next record is gone
    // True here means that there is nothing more to add, not that all 14 records were read: the
    // four finished ones remain.
    EXPECT_TRUE(search.add_more(data, 4));
    EXPECT_EQ(search.size(), 4u);

    const Dashboard empty = dashboard_from("[]");
    RecordSearch none(empty);
    // Without records the search is complete from the start, with no call to add_more.
    EXPECT_TRUE(none.complete());
    EXPECT_TRUE(none.find("a").empty());
}

// Every record's code, and what each of a few texts finds, as the search answers them.
std::vector<std::string> answers(const RecordSearch& search)
{
    // Two searches with equal answers agree on the number of records, their order, and what each
    // text finds.
    std::vector<std::string> seen;
    for (std::uint32_t n = 0; n < search.size(); ++n)
        seen.push_back(format_path_code(search.code(n)));
    // Besides texts from the start data, "nieuw" and "ete" are here for names that the edits and
    // additions bring in.
    for (std::string_view typed : {"mould", "steve", "e", "youtube", "koor", "muziek", "a", "nieuw", "ete"}) {
        // The marker separates the results of one text from the next. Without it, a hit lost by
        // one text and gained by its neighbour could give the same list.
        seen.push_back("->");
        for (std::uint32_t record : search.find(typed))
            seen.push_back(format_path_code(search.code(record)));
    }
    return seen;
}

// Keys that follow a change answer as keys made anew for the changed data.
TEST(RecordSearch, KeysFollowAChangeAsIfMadeAnew)
{
    enum class Change { Down, MoveTo, Delete, Edit, Add };
    struct Case {
        const char* what;
        Change change;
        const char* code;
        // Two kinds of empty: an absent value in the cases that need no parent, and a null pointer
        // for a move within the list of groups.
        std::optional<const char*> parent = {}; // where MoveTo takes it: nullptr for the groups
        std::optional<std::uint32_t> before = {};
    } cases[] = {
        {"a channel down", Change::Down, "ch_0_0_0_0"},
        {"a channel up, as the one above it down", Change::Down, "ch_0_0_0_1"},
        {"a group with all it holds down", Change::Down, "g_0"},
        {"a group without lists down", Change::Down, "g_1"},
        {"a channel to another group's subcategory, last", Change::MoveTo, "ch_0_0_0_1", "s_2_0_0"},
        {"a channel to another group's subcategory, first", Change::MoveTo, "ch_2_0_0_0", "s_0_0_0", 0u},
        {"the last channel of a list to an earlier one", Change::MoveTo, "ch_0_0_0_2", "s_0_0_1", 1u},
        {"a subcategory to another category", Change::MoveTo, "s_0_0_0", "c_2_0", 0u},
        {"a category to a group without lists", Change::MoveTo, "c_2_0", "g_1"},
        {"a group to the end of the groups", Change::MoveTo, "g_0", nullptr},
        {"the first group deleted with all it holds", Change::Delete, "g_0"},
        {"the last channel deleted", Change::Delete, "ch_2_0_0_0"},
        {"a subcategory in the middle deleted", Change::Delete, "s_0_0_1"},
        {"a channel's name and URL edited", Change::Edit, "ch_0_0_0_1"},
        {"a group renamed", Change::Edit, "g_1"},
        {"a name edited to nothing", Change::Edit, "s_0_0_0"},
        // What is added: a channel at the group, category and subcategory named by `code`.
        {"a channel added in the middle", Change::Add, "Wetenschap/Proeven/Natuurkunde"},
        {"a subcategory with its channel added", Change::Add, "Wetenschap/Proeven/Nieuw Été"},
        {"a group with all it holds added at the end", Change::Add, "Ete/Muziek/Koor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dashboard data = dashboard_from(kData);
        RecordSearch search(data);
        // The follow functions need complete keys, so all are made before the change.
        ASSERT_TRUE(search.add_more(data, SIZE_MAX));
        // The Add cases carry a path of names, which is no path code. They fall back on a default
        // code that their branch does not use.
        const PathCode code = parse_path_code(c.code).value_or(PathCode{});
        bool followed = false;
        switch (c.change) {
        case Change::Down:
        case Change::MoveTo: {
            // Stays empty for the list of groups. The check on the pointer below also keeps a null
            // pointer from being read as a text.
            std::optional<PathCode> parent;
            if (c.parent && *c.parent)
                parent = parse_path_code(*c.parent);
            // Both ways of moving report where the record ended up, and the search needs that
            // place along with the old one.
            const std::optional<PathCode> to = c.change == Change::Down
                ? move_record(data, code, 1).target
                : move_to_parent(data, code, Destination{parent, c.before}).target;
            ASSERT_TRUE(to);
            // Called after the move: `code` is where the record stood before, `*to` where it
            // stands now.
            followed = search.follow_move(data, code, *to);
            break;
        }
        case Change::Delete:
            ASSERT_TRUE(delete_record(data, code).removed);
            // The data no longer holds the record, so `code` names the place it had, which may now
            // belong to the record that came after it.
            followed = search.follow_removal(data, code);
            break;
        case Change::Edit: {
            json::ObjectBody& record = *locate(data, code)->record().object();
            // The subcategory gets an empty name, to check that its old key no longer finds it.
            const std::string_view name = code.level == Level::Subcategory ? "" : "Nieuw Été";
            if (code.level == Level::Channel)
                edit_channel(data, record, name, {}, "https://www.youtube.com/@nieuw");
            else
                set_text_member(data, record, name_key(code.level), name);
            // An edit leaves every record in its place, so one code is enough.
            followed = search.follow_edit(data, code);
            break;
        }
        case Change::Add: {
            const std::string path = c.code;
            // Splits at the first and the last slash. In "Wetenschap/Proeven/Natuurkunde" these
            // are at 10 and 18, so the category is the 18 - 10 - 1 = 7 characters from 11 on.
            const std::size_t one = path.find('/'), two = path.rfind('/');
            const AddOutcome added = add_channel_records(
                data, NewChannel{path.substr(0, one), path.substr(one + 1, two - one - 1),
                                 path.substr(two + 1), "Nieuw kanaal", "", "https://x.example/nieuw"});
            ASSERT_TRUE(added.added);
            // The code comes from the outcome, because groups, categories or subcategories that
            // did not exist may have been made along the way.
            followed = search.follow_addition(data, *added.added);
            break;
        }
        }
        ASSERT_TRUE(followed);
        // The yardstick: a second search built from the changed data alone.
        RecordSearch anew(data);
        anew.add_more(data, SIZE_MAX);
        EXPECT_EQ(answers(search), answers(anew));
    }
}

// A sort, or any other new order of the lists' records, keeps each record's keys.
TEST(RecordSearch, KeysFollowANewOrderOfTheListsAsIfMadeAnew)
{
    Dashboard sortable = dashboard_from(R"([
        {"group": "Zang", "categories": [{"name": "Koor", "subcategories": [
            {"name": "Mannen", "channels": [{"name": "Tenor", "url": "t"}, {"name": "Bas", "url": "b"}]},
            {"name": "Kinderen"}]}]},
        {"group": "Beeld", "categories": [{"name": "Film"}, {"name": "Foto"}]},
        {"group": "Audio"}])");
    RecordSearch sorted(sortable);
    sorted.add_more(sortable, SIZE_MAX);
    ASSERT_FALSE(sort_dashboard(sortable).problem);
    // No codes are passed: the search has to work out from the data itself which record went
    // where, at several levels at once.
    ASSERT_TRUE(sorted.follow_reorder(sortable));
    RecordSearch anew(sortable);
    anew.add_more(sortable, SIZE_MAX);
    EXPECT_EQ(answers(sorted), answers(anew));

    // Records of other forms too: one without a text name, a bare text, a list of its own.
    Dashboard data = dashboard_from(kData);
    RecordSearch search(data);
    search.add_more(data, SIZE_MAX);
    // The channels of "Steve's werkplaats": a record without a text name, and a bare text.
    json::ArrayBody& odd_ones = *child_list(locate(data, *parse_path_code("s_0_0_1"))->record(), Level::Subcategory);
    std::swap(odd_ones[0], odd_ones[1]);
    // Moves whole groups on top of the exchange inside one of them, so records change place at two
    // levels before the search is told.
    std::swap(data.groups()[0], data.groups()[2]);
    ASSERT_TRUE(search.follow_reorder(data));
    RecordSearch fresh(data);
    fresh.add_more(data, SIZE_MAX);
    EXPECT_EQ(answers(search), answers(fresh));

    // Puts the groups back in the order they had at first, then drops the last. What remains
    // differs from the known records by a missing group, which no reordering can explain.
    std::swap(data.groups()[0], data.groups()[2]);
    data.groups().size = 2; // a group went: no new order
    EXPECT_FALSE(search.follow_reorder(data));
}

TEST(RecordSearch, KeysThatDoNotFitTheChangeAreOfNoUse)
{
    Dashboard data = dashboard_from(kData);
    RecordSearch partial(data);
    // Only 3 of the 14 records have keys. Each follow function must refuse, whatever the change,
    // since there is nothing complete to adapt.
    partial.add_more(data, 3);
    EXPECT_FALSE(partial.follow_move(data, *parse_path_code("g_0"), *parse_path_code("g_1")));
    EXPECT_FALSE(partial.follow_removal(data, *parse_path_code("g_0")));
    EXPECT_FALSE(partial.follow_edit(data, *parse_path_code("g_0")));
    EXPECT_FALSE(partial.follow_addition(data, *parse_path_code("g_0")));

    RecordSearch search(data);
    search.add_more(data, SIZE_MAX);
    data.groups().size = 2; // a group went, which no move does
    // All keys are there this time, but the data holds fewer records than the search knows, so the
    // keys do not fit and have to be made anew.
    EXPECT_FALSE(search.follow_move(data, *parse_path_code("g_0"), *parse_path_code("g_1")));
}

} // namespace
} // namespace orbelin
