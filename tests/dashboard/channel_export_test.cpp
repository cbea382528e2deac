/*
 * Checks that one reader recognises subscription lists from several programs by their content and
 * turns them into the same result: channel names with normalised YouTube URLs, plus counts of
 * repeats and of entries passed over. The helper read unpacks a successful result into plain pairs
 * that can be compared in one go. The tests feed it CSV, JSON, line-by-line JSON, OPML and plain
 * text. The last test calls read_channel_export directly, because there a problem is the expected
 * answer.
 */
#include "channel_export.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace orbelin {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>; // name, url

// A flattened copy of a successful result, which owns its strings and so does not depend on the
// ExportRead it came from.
struct Read {
    ExportKind kind;
    Pairs channels;
    std::size_t repeats;
    std::size_t passed_over;
};

// Fails the running test when the reader reports a problem. ADD_FAILURE is used because the ASSERT
// macros return without a value and cannot stand in a function that returns one; the test goes on
// with a value-initialised Read, so further expectations may fail after the first message.
Read read(std::string_view bytes)
{
    ExportRead r = read_channel_export(bytes, "lijst");
    if (r.problem) {
        ADD_FAILURE() << r.problem->text;
        return {};
    }
    Pairs channels;
    for (const ExportedChannel& c : r.channels->channels)
        channels.emplace_back(c.name, c.url);
    return Read{r.channels->kind, channels, r.channels->repeats, r.channels->passed_over};
}

const std::string kA = "UCAAAAAAAAAAAAAAAAAAAAAA";
const std::string kB = "UCBBBBBBBBBBBBBBBBBBBBBB";
const std::string kC = "UCCCCCCCCCCCCCCCCCCCCCCC";
// The form expected for a channel known by its id, whatever scheme or feed address the input used.
std::string url(const std::string& id) { return "https://www.youtube.com/channel/" + id; }

// The header is in Dutch, so the columns have to be taken by position. One title holds a comma
// inside quotes, another has doubled quotes that become single ones. The third row repeats kA
// under another title: the first title stays and the repeat is counted. The input also starts with
// a UTF-8 byte order mark and ends with a blank line, neither of which may become a channel.
TEST(ChannelExport, TakeoutCsvByPositionWithQuotesAndALocalizedHeader)
{
    const std::string csv = "\xEF\xBB\xBF" "Kanaal-ID,Kanaal-URL,Kanaaltitel\r\n"
                            + kA + ",http://www.youtube.com/channel/" + kA + ",\"Koken, bakken\"\r\n"
                            + kB + ",http://www.youtube.com/channel/" + kB + ",\"Zeg \"\"hallo\"\"\"\r\n"
                            + kA + ",http://www.youtube.com/channel/" + kA + ",Nog eens\r\n"
                            "\r\n";
    const Read r = read(csv);
    EXPECT_EQ(r.kind, ExportKind::TakeoutCsv);
    EXPECT_EQ(r.channels, (Pairs{{"Koken, bakken", url(kA)}, {"Zeg \"hallo\"", url(kB)}}));
    EXPECT_EQ(r.repeats, 1u);
}

// The second entry lacks both "kind" members and is still read, so recognition may not depend on
// them in every entry.
TEST(ChannelExport, TakeoutJsonGivesIdsAndTitles)
{
    const Read r = read(R"([{"kind": "youtube#subscription", "snippet": {"title": "Een",
        "resourceId": {"kind": "youtube#channel", "channelId": ")" + kA + R"("}}},
        {"snippet": {"title": "Twee", "resourceId": {"channelId": ")" + kB + R"("}}}])");
    EXPECT_EQ(r.kind, ExportKind::TakeoutJson);
    EXPECT_EQ(r.channels, (Pairs{{"Een", url(kA)}, {"Twee", url(kB)}}));
}

// Four entries come out as two channels, one passed over for its service and one repeat. The
// mobile address with /videos is cut down to the bare handle, and @handel counts as the same
// channel as @Handel, whose spelling and name stay because it came first.
TEST(ChannelExport, NewPipePassesOverOtherServices)
{
    const Read r = read(R"({"app_version": "0.26.1", "app_version_int": 990, "subscriptions": [
        {"service_id": 0, "url": "https://www.youtube.com/channel/)" + kA + R"(", "name": "Een"},
        {"service_id": 1, "url": "https://soundcloud.com/iemand", "name": "Geluid"},
        {"service_id": 0, "url": "https://m.youtube.com/@Handel/videos", "name": "Handel"},
        {"service_id": 0, "url": "https://youtube.com/@handel", "name": "Handel weer"}]})");
    EXPECT_EQ(r.kind, ExportKind::NewPipe);
    EXPECT_EQ(r.channels, (Pairs{{"Een", url(kA)}, {"Handel", "https://www.youtube.com/@Handel"}}));
    EXPECT_EQ(r.passed_over, 1u);
    EXPECT_EQ(r.repeats, 1u);
}

// Each line is a JSON document of its own, and the index line adds nothing. kB stands in two
// profiles, yet the repeat count stays at zero: unlike a double entry in the other formats, a
// channel shared between profiles is normal here.
TEST(ChannelExport, FreeTubeTakesEveryProfileOnce)
{
    const std::string db =
        R"({"_id":"allChannels","name":"All Channels","bgColor":"#000","subscriptions":[{"id":")" + kA
        + R"(","name":"Een","thumbnail":"t"},{"id":")" + kB + R"(","name":"Twee","thumbnail":"t"}]})" "\n"
        R"({"$$indexCreated":{"fieldName":"_id","unique":true}})" "\n"
        R"({"_id":"x1","name":"Leren","subscriptions":[{"id":")" + kB + R"(","name":"Twee","thumbnail":"t"},{"id":")"
        + kC + R"(","name":"Drie","thumbnail":"t"}]})" "\n";
    const Read r = read(db);
    EXPECT_EQ(r.kind, ExportKind::FreeTube);
    EXPECT_EQ(r.channels, (Pairs{{"Een", url(kA)}, {"Twee", url(kB)}, {"Drie", url(kC)}}));
    EXPECT_EQ(r.repeats, 0u);
}

// The outline inside the XML comment names kC, which must not turn up. Folder outlines without an
// xmlUrl are not counted as passed over, so the blog feed alone makes that count one. The second
// channel has both a title and a text, and the title wins; decimal and hexadecimal character
// references both give é.
TEST(ChannelExport, OpmlAtAnyDepthWithEntities)
{
    const Read r = read(R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- <outline xmlUrl="https://www.youtube.com/feeds/videos.xml?channel_id=)" + kC + R"(" /> -->
<opml version="1.1"><head><title>Abonnementen</title></head><body>
  <outline text="YouTube" title="YouTube">
    <outline text="Map">
      <outline type="rss" text="Tom &amp; Jerry" xmlUrl="https://www.youtube.com/feeds/videos.xml?channel_id=)" + kA + R"("/>
    </outline>
    <outline type='rss' title='&#233;&#xE9;n &quot;x&quot;' text='t' xmlUrl='https://www.youtube.com/feeds/videos.xml?channel_id=)" + kB + R"('/>
  </outline>
  <outline type="rss" text="Blog" xmlUrl="https://example.org/feed.xml"/>
</body></opml>)");
    EXPECT_EQ(r.kind, ExportKind::Opml);
    EXPECT_EQ(r.channels, (Pairs{{"Tom & Jerry", url(kA)}, {"één \"x\"", url(kB)}}));
    EXPECT_EQ(r.passed_over, 1u);
}

// Lines starting with # and blank lines are skipped without being counted, and spaces around a URL
// are dropped. The name comes from the URL: a handle keeps its @, a /c/ address gives its last
// part, a /channel/ address gives the id. The lower-case handle is the repeat and the watch
// address is the one passed over.
TEST(ChannelExport, PlainListNamesChannelsFromTheirUrls)
{
    const Read r = read("# mijn kanalen\n\nhttps://www.youtube.com/@Veritasium/videos\n"
                        "  https://youtube.com/c/SmarterEveryDay  \n#https://youtube.com/@weg\n"
                        "http://www.youtube.com/channel/" + kA + "\nhttps://youtube.com/@veritasium\n"
                        "https://www.youtube.com/watch?v=x\n");
    EXPECT_EQ(r.kind, ExportKind::PlainList);
    EXPECT_EQ(r.channels, (Pairs{{"@Veritasium", "https://www.youtube.com/@Veritasium"},
                                 {"SmarterEveryDay", "https://www.youtube.com/c/SmarterEveryDay"},
                                 {kA, url(kA)}}));
    EXPECT_EQ(r.repeats, 1u);
    EXPECT_EQ(r.passed_over, 1u);
}

// Some of these have a recognisable format but yield no channel, such as a CSV with just its
// header or a NewPipe list with another service's entry. They are refused like unrecognised text,
// rather than read as an empty list.
TEST(ChannelExport, RefusesWhatIsNoExportOrHoldsNoChannel)
{
    const char* refused[] = {
        "Dit is gewoon een brief.\nMet zinnen.\n",
        "{\"iets\": 1}",
        "<html><body>geen opml</body></html>",
        "Kanaal-ID,Kanaal-URL,Kanaaltitel\n",
        "https://www.youtube.com/watch?v=x\n",
        "{\"app_version\": \"1\", \"subscriptions\": [{\"service_id\": 1, \"url\": \"u\", \"name\": \"n\"}]}",
        "\xff\xfe",
        "",
    };
    for (const char* bytes : refused) {
        ExportRead r = read_channel_export(bytes, "lijst.txt");
        ASSERT_TRUE(r.problem) << bytes;
        EXPECT_FALSE(r.channels);
        // rfind with position 0 can match at the start alone, so this checks that the message
        // begins with the file's name.
        EXPECT_EQ(r.problem->text.rfind("lijst.txt", 0), 0u);
        EXPECT_NE(r.problem->text.find("Takeout"), std::string::npos);
        EXPECT_NE(r.problem->text.find("OPML"), std::string::npos);
    }
}

} // namespace
} // namespace orbelin
