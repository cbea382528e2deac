#include "shown_text.h"

#include "dashboard_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace orbelin {
namespace {

using test::dashboard_from;

TEST(ShownPart, CutsBetweenCodePointsAndReadsNoFurther)
{
    EXPECT_EQ(shown_part("", 3), "");
    EXPECT_EQ(shown_part("abc", 3), "abc");
    EXPECT_EQ(shown_part("abcd", 3), "abc");
    // é (2 bytes), € (3), 🎵 (4), a kept lone surrogate (3) each count as one.
    EXPECT_EQ(shown_part("é€🎵\xED\xA0\x80x", 4), "é€🎵\xED\xA0\x80");
    EXPECT_EQ(shown_part("é€🎵\xED\xA0\x80x", 2), "é€");

    // A name of several megabytes: the part shown is small; the text itself is not copied.
    const std::string huge(8 << 20, 'x');
    const std::string_view part = shown_part(huge);
    EXPECT_EQ(part.size(), kShownChars);
    EXPECT_EQ(part.data(), huge.data());
}

TEST(TextToStore, EntriesLeftAsShownKeepWhatTheyCannotShow)
{
    const std::string long_text(kShownChars + 1, 'd');
    Dashboard data = dashboard_from(R"([{"name": " Gewoon ", "surr": "Surr\ud800", "desc": null,
        "url": 123, "lang": ")" + long_text + R"("}])");
    const json::ObjectBody& record = *data.groups()[0].object();

    const EntryValue plain = entry_value(record, "name");
    EXPECT_EQ(plain.text, " Gewoon ");
    EXPECT_TRUE(plain.faithful);
    // A text that the entry shows as it is: the save stores the entry's text, trimmed.
    EXPECT_EQ(text_to_store(plain, false, " Gewoon "), "Gewoon");
    EXPECT_EQ(text_to_store(plain, true, " Anders\t"), "Anders");

    for (const char* key : {"surr", "desc", "url", "lang", "absent"}) {
        SCOPED_TRACE(key);
        const EntryValue odd = entry_value(record, key);
        EXPECT_FALSE(odd.faithful);
        EXPECT_EQ(text_to_store(odd, false, "wat er stond"), std::nullopt);
        EXPECT_EQ(text_to_store(odd, true, "  nieuw "), "nieuw");
    }
    EXPECT_EQ(entry_value(record, "lang").text.size(), long_text.size()) << "the text itself, whole";
    EXPECT_EQ(entry_value(record, "url").text, "");
}

} // namespace
} // namespace orbelin
