// Documents of several megabytes: their bytes, the arena's growing chunks and the written text
// all come from large blocks in huge pages, which must hold every byte as small blocks do.
#include "json_reader.h"
#include "json_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace orbelin::json;

TEST(LargeDocument, ManyDecodedStringsReadAndWriteBackWhole)
{
    // Each string holds an escape, so its decoded text is kept in the arena: with the list's
    // own storage that is about 8 MB of arena over chunks of growing size, and 6 MB of text on
    // either side.
    constexpr int kStrings = 250000;
    std::string text = "[";
    std::string expected = "[";
    text.reserve(kStrings * 24);
    expected.reserve(kStrings * 26);
    for (int i = 0; i < kStrings; ++i) {
        const std::string name = "kanaal " + std::to_string(i);
        text.append(i ? ",\"" : "\"").append(name).append("\\u00e9\"");
        expected.append(i ? ",\n    \"" : "\n    \"").append(name).append("\xc3\xa9\"");
    }
    text += "]";
    expected += "\n]";

    ParseResult parsed = parse_copy(text);
    ASSERT_FALSE(parsed.error);
    ArrayBody* list = parsed.doc.root.array();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size, static_cast<std::uint32_t>(kStrings));
    EXPECT_EQ((*list)[kStrings - 1].text(), "kanaal 249999\xc3\xa9");

    TextBuffer out;
    write(parsed.doc.root, out);
    // Compared as a whole but not printed: a failure would otherwise print megabytes.
    EXPECT_TRUE(out.view() == expected) << "the written text differs (" << out.size() << " bytes, "
                                        << expected.size() << " expected)";
}

TEST(LargeDocument, DrainedTextComesInPiecesThatMakeTheSameText)
{
    // Many short strings with escapes, so that pieces end at every kind of place, and one string
    // longer than a piece, which must still come through whole and in order.
    std::string text = "[";
    for (int i = 0; i < 20000; ++i)
        text += "{\"naam\": \"kanaal \\\"" + std::to_string(i) + "\\\"\\n\", \"n\": " + std::to_string(i) + "},";
    text += "\"" + std::string(300000, 'x') + "\\u00e9\", \"\\ud800\", [[], {}]]";
    ParseResult parsed = parse_copy(text);
    ASSERT_FALSE(parsed.error) << parsed.error->description;

    TextBuffer whole;
    write(parsed.doc.root, whole);

    for (std::size_t piece : {std::size_t{4096}, std::size_t{65536}, std::size_t{1} << 20}) {
        std::string joined;
        std::size_t pieces = 0;
        TextBuffer drained;
        drained.drain_to([&](std::string_view bytes) { joined.append(bytes); ++pieces; }, piece);
        drained.append("const x = ");
        write(parsed.doc.root, drained);
        drained.append(";\n");
        drained.flush();
        EXPECT_TRUE(joined == "const x = " + std::string(whole.view()) + ";\n") << "piece " << piece;
        EXPECT_GT(pieces, 1u) << "piece " << piece;
        // The buffer stays about a piece long, but for the one longer string.
        EXPECT_LE(drained.capacity(), std::max(piece, std::size_t{300000} + 4096)) << "piece " << piece;
    }
}
