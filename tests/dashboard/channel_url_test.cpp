/*
 * Checks which YouTube addresses count as a channel, and what is derived from those that do. One
 * group of tests looks at the comparison key: spellings of one channel must meet in one key,
 * different channels must keep different keys, and other addresses must give no key. The rest
 * looks at the address written back for a parsed channel, the name taken from it, and the channel
 * ID read from or put into a feed address. The tests share no state and work on literals alone.
 */
#include "channel_url.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orbelin {
namespace {

TEST(ChannelUrl, OneChannelInManySpellingsHasOneKey)
{
    // The spellings differ in scheme, host prefix, case, tab, query, fragment, trailing slashes
    // and outer blanks. None of these may reach the key, or one channel could be taken for two.
    const char* spellings[] = {
        "https://www.youtube.com/@Veritasium",
        "http://youtube.com/@veritasium/",
        "https://m.youtube.com/@veritasium/videos",
        "HTTPS://WWW.YOUTUBE.COM/@VERITASIUM",
        "youtube.com/@Veritasium",
        "https://www.youtube.com/@veritasium?si=abc123",
        "https://www.youtube.com/@veritasium#about",
        "https://www.youtube.com/@veritasium/featured/",
        "https://www.youtube.com/@Veritasium/streams?view=0&sort=p",
        "https://www.youtube.com/@veritasium/shorts",
        "https://www.youtube.com/@veritasium/Playlists",
        "  https://youtube.com/@veritasium/community  ",
        "https://youtube.com/@veritasium/about//",
    };
    for (const char* url : spellings)
        EXPECT_EQ(channel_key(url), std::optional<std::string>("@veritasium")) << url;
}

TEST(ChannelUrl, EachFormHasItsOwnKeyAndCase)
{
    struct Case {
        const char* url;
        const char* key;
    };
    // The form stays in the key as a prefix, and a tab such as /videos is dropped. Names are
    // lowered but the ID is not. The two spellings of Élodie need lowering beyond ASCII, since É
    // is two bytes in UTF-8.
    const Case cases[] = {
        {"https://www.youtube.com/c/SmarterEveryDay", "c/smartereveryday"},
        {"https://www.youtube.com/user/Vsauce/videos", "user/vsauce"},
        {"http://www.youtube.com/channel/UCHnyfMqiRRG1u-2MsSQLbXA", "channel/UCHnyfMqiRRG1u-2MsSQLbXA"},
        {"https://www.youtube.com/@Élodie", "@élodie"},
        {"https://www.youtube.com/@ÉLODIE", "@élodie"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(channel_key(c.url), std::optional<std::string>(c.key)) << c.url;
}

TEST(ChannelUrl, LookAlikesAreDifferentChannels)
{
    // An ID keeps its case; a handle, a /c/ name and a /user/ name of one word are three forms.
    const char* urls[] = {
        "https://www.youtube.com/channel/UCHnyfMqiRRG1u-2MsSQLbXA",
        "https://www.youtube.com/channel/UChnyfMqiRRG1u-2MsSQLbXA",
        "https://www.youtube.com/@vsauce",
        "https://www.youtube.com/c/vsauce",
        "https://www.youtube.com/user/vsauce",
        "https://www.youtube.com/@vsauce2",
    };
    std::set<std::string> keys;
    // An address without a key goes in as the empty string, so that it can be told apart below.
    for (const char* url : urls)
        keys.insert(channel_key(url).value_or(""));
    EXPECT_EQ(keys.size(), std::size(urls));
    // The size alone would not show one refused address: its empty string would still count as a
    // sixth distinct key.
    EXPECT_EQ(keys.count(""), 0u);
}

TEST(ChannelUrl, OtherAddressesAreNoChannel)
{
    // Some entries differ from a valid address in one respect only. The ID starting with XY and
    // the one with an exclamation mark both have the full 24 characters, so length cannot be what
    // refuses them.
    const char* urls[] = {
        "https://www.youtube.com/watch?v=dQw4w9WgXcQ",
        "https://youtu.be/dQw4w9WgXcQ",
        "https://www.youtube.com/playlist?list=PL123",
        "https://www.youtube.com/@veritasium/videos/extra",
        "https://www.youtube.com/@veritasium/live",
        "https://www.youtube.com/channel/UC123",            // too short for an ID
        "https://www.youtube.com/channel/XYHnyfMqiRRG1u-2MsSQLbXA",
        "https://www.youtube.com/channel/UCHnyfMqiRRG1u-2MsSQLb!A",
        "https://www.youtube.com/shorts/abc",
        "https://www.youtube.com/",
        "https://www.youtube.com/@",
        "https://www.youtube.com/c/",
        "https://music.youtube.com/@veritasium",
        "https://www.youtube.com.example.org/@veritasium",
        "ftp://www.youtube.com/@veritasium",
        "https://vimeo.com/@someone",
        "Veritasium",
        "",
    };
    for (const char* url : urls)
        EXPECT_FALSE(channel_key(url)) << url;
}

TEST(ChannelUrl, CanonicalFormKeepsTheCaseAsWritten)
{
    // The parsed result is dereferenced at once, so every address in this test has to be one that
    // parses. Host, scheme, tab and query are normalised, while the capital V survives, unlike in
    // the key.
    EXPECT_EQ(canonical_channel_url(*parse_channel_url("http://m.youtube.com/@Veritasium/videos?si=x")),
              "https://www.youtube.com/@Veritasium");
    EXPECT_EQ(canonical_channel_url(*parse_channel_url("youtube.com/user/Vsauce/")),
              "https://www.youtube.com/user/Vsauce");
    // A handle keeps its @ as part of the name, whereas the c/ prefix is left out.
    EXPECT_EQ(name_from_url(*parse_channel_url("https://youtube.com/@Veritasium")), "@Veritasium");
    EXPECT_EQ(name_from_url(*parse_channel_url("https://youtube.com/c/Name")), "Name");
}

TEST(ChannelUrl, FeedAddressGivesTheId)
{
    EXPECT_EQ(feed_channel_id("https://www.youtube.com/feeds/videos.xml?channel_id=UCHnyfMqiRRG1u-2MsSQLbXA"),
              std::optional<std::string_view>("UCHnyfMqiRRG1u-2MsSQLbXA"));
    // The ID is found as a later parameter too, here after hl=nl.
    EXPECT_EQ(feed_channel_id("http://youtube.com/feeds/videos.xml?hl=nl&channel_id=UCHnyfMqiRRG1u-2MsSQLbXA"),
              std::optional<std::string_view>("UCHnyfMqiRRG1u-2MsSQLbXA"));
    EXPECT_FALSE(feed_channel_id("https://www.youtube.com/feeds/videos.xml?playlist_id=PL1"));
    EXPECT_FALSE(feed_channel_id("https://example.org/feeds/videos.xml?channel_id=UCHnyfMqiRRG1u-2MsSQLbXA"));
    EXPECT_EQ(feed_url("UCHnyfMqiRRG1u-2MsSQLbXA"),
              "https://www.youtube.com/feeds/videos.xml?channel_id=UCHnyfMqiRRG1u-2MsSQLbXA");
}

} // namespace
} // namespace orbelin
