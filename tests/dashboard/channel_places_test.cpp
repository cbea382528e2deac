/*
 * Checks where channels stand in a dashboard, and the filing of a whole list of channels in one
 * place. ChannelPlaces indexes the data by channel key, at once or in slices, and then answers
 * where a key first stands, how many more places hold it and which channels are repeated. The
 * expected positions refer to the fixed data in kData. The AddChannelList tests file two channels
 * at places that exist wholly, partly or not at all, and undo them again.
 */
#include "add_channel_records.h"
#include "channel_places.h"
#include "channel_url.h"
#include "dashboard_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace orbelin {
namespace {

using test::dashboard_from;
using test::written;

// The tests depend on the order here. One handle stands at three places, in differing letter case,
// host and path: 0,0,0,0 and 1,0,0,0 and 1,0,0,2. The URLs at 0,0,0,1 and 1,0,0,1 are no channel,
// and the record at 0,0,0,2 has no URL at all, so it belongs in neither list. Inserting a record
// shifts the expected codes below.
constexpr const char* kData = R"([
  {"group": "Beeld", "categories": [
    {"name": "Wetenschap", "subcategories": [
      {"name": "Natuurkunde", "channels": [
        {"name": "Veritasium", "desc": "", "url": "https://www.youtube.com/@veritasium"},
        {"name": "Video", "desc": "", "url": "https://www.youtube.com/watch?v=x"},
        {"name": "Geen URL", "desc": ""}
      ]},
      {"name": "Wiskunde", "channels": [
        {"name": "3b1b", "desc": "", "url": "https://www.youtube.com/channel/UCYO_jab_esuFRV4b17AJtAw"}
      ]}
    ]}
  ]},
  {"group": "Muziek", "categories": [
    {"name": "Klassiek", "subcategories": [
      {"name": "Piano", "channels": [
        {"name": "V2", "desc": "", "url": "http://m.youtube.com/@Veritasium/videos"},
        {"name": "Elders", "desc": "", "url": "https://vimeo.com/x"},
        {"name": "V3", "desc": "", "url": "https://youtube.com/@VERITASIUM/"}
      ]}
    ]}
  ]}
])";

// Zero-based positions of the group, the category, the subcategory and the channel within it.
PathCode channel(std::uint32_t g, std::uint32_t c, std::uint32_t s, std::uint32_t k)
{
    return PathCode{Level::Channel, {g, c, s, k}};
}

TEST(ChannelPlaces, FindsTheFirstPlaceAndCountsTheOthers)
{
    const Dashboard data = dashboard_from(kData);
    const ChannelPlaces places(data);
    const auto found = places.find(*channel_key("https://youtube.com/@Veritasium/about"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, channel(0, 0, 0, 0));
    // Counts the places beyond the first: three records share this handle, so two are left.
    EXPECT_EQ(found->more, 2u);
    EXPECT_EQ(place_text(data, found->first), "Beeld › Wetenschap › Natuurkunde");

    const auto id = places.find("channel/UCYO_jab_esuFRV4b17AJtAw");
    ASSERT_TRUE(id);
    EXPECT_EQ(id->first, channel(0, 0, 1, 0));
    EXPECT_EQ(id->more, 0u);
    // Letter case matters in a channel id, where UCyo is not UCYO, while the handle above is found
    // in any case. Lowering the case of whole keys would break this.
    EXPECT_FALSE(places.find("channel/UCyo_jab_esuFRV4b17AJtAw"));
    EXPECT_FALSE(places.find("@nobody"));
}

// add_more returns true once the end is reached, so the loop counts the calls that came before.
// With a budget of 1 a call still takes a whole subcategory: three subcategories give three calls
// that return false, and the fourth finds the end.
TEST(ChannelPlaces, MadeASliceAtATimeAnswersAsMadeWhole)
{
    const Dashboard data = dashboard_from(kData);
    ChannelPlaces places(data, ChannelPlaces::Later{});
    const std::string key = *channel_key("https://youtube.com/@veritasium");
    int slices = 0;
    while (!places.add_more(1))
        ++slices;
    EXPECT_EQ(slices, 3) << "a subcategory's channels at a time, then the end found";
    const auto found = places.find(key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, channel(0, 0, 0, 0));
    EXPECT_EQ(found->more, 2u);
    EXPECT_EQ(places.repeated(), ChannelPlaces(data).repeated());
}

// Repeats come as one group per channel, with its places in the order of the data. The channel
// that stands once, at 0,0,1,0, is left out.
TEST(ChannelPlaces, ListsRepeatedChannelsAndUrlsOfNoChannel)
{
    const Dashboard data = dashboard_from(kData);
    const std::vector<std::vector<PathCode>> repeated = ChannelPlaces(data).repeated();
    ASSERT_EQ(repeated.size(), 1u);
    EXPECT_EQ(repeated[0], (std::vector<PathCode>{channel(0, 0, 0, 0), channel(1, 0, 0, 0), channel(1, 0, 0, 2)}));
    EXPECT_EQ(non_channel_urls(data), (std::vector<PathCode>{channel(0, 0, 0, 1), channel(1, 0, 0, 1)}));
}

// From row to row one more level of the place is missing, so the highest new record moves up from
// the channel to the group.
TEST(AddChannelList, FilesAllLastInAFoundOrNewPlaceAndUndoesWhole)
{
    const std::vector<ChannelTexts> channels = {{"Een", "", "u1"}, {"Twee", "", "u2"}};
    struct Case {
        const char* group;
        const char* category;
        const char* subcategory;
        Level highest_new;
    };
    const Case cases[] = {
        {"Beeld", "Wetenschap", "Natuurkunde", Level::Channel},
        {"Beeld", "Wetenschap", "Scheikunde", Level::Subcategory},
        {"Beeld", "Techniek", "Scheikunde", Level::Category},
        {"Nieuw", "Techniek", "Scheikunde", Level::Group},
    };
    for (const Case& c : cases) {
        Dashboard data = dashboard_from(kData);
        const std::string before = written(data);
        AddOutcome outcome = add_channel_list(data, c.group, c.category, c.subcategory, channels);
        ASSERT_FALSE(outcome.problem) << c.subcategory;
        ASSERT_TRUE(outcome.added);
        EXPECT_EQ(outcome.added->level, c.highest_new);
        const ChannelPlaces places(data);
        // Found by their place: the names of the subcategory that now holds them.
        std::vector<std::string> found;
        // The place is matched by its names because the positions differ per case. An existing
        // subcategory also yields the channels it had: Natuurkunde gives three old names and then
        // the two new ones, so the checks below look at the last two.
        for_each_channel(data, [&](const PathCode& code, const json::Value& record) {
            if (place_text(data, code) == std::string(c.group) + " › " + c.category + " › " + c.subcategory)
                found.emplace_back(*record_name(record, Level::Channel));
        });
        // Guards the index size() - 2, which would wrap around for fewer than two names.
        ASSERT_GE(found.size(), 2u);
        EXPECT_EQ(found[found.size() - 2], "Een");
        EXPECT_EQ(found.back(), "Twee");
        // One call has to take back both channels and whatever levels were created for them.
        outcome.undo();
        EXPECT_EQ(written(data), before) << c.subcategory;
    }
}

TEST(AddChannelList, RefusesAPlaceWhoseListIsNoListAndChangesNothing)
{
    Dashboard data = dashboard_from(R"([{"group": "G", "categories": "tekst"}])");
    const std::string before = written(data);
    const std::vector<ChannelTexts> channels = {{"Een", "", "u1"}};
    AddOutcome outcome = add_channel_list(data, "G", "C", "S", channels);
    EXPECT_TRUE(outcome.problem);
    EXPECT_EQ(written(data), before);
    EXPECT_FALSE(add_channel_list(data, "G", "C", "S", {}).added);
}

} // namespace
} // namespace orbelin
