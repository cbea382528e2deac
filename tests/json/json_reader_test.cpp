#include "json_test_util.h"

using orbelin::test::reformat;
namespace json = orbelin::json;

// Descriptions match the place conventions users know from Python's json module: line and
// column count from 1, char is the offset in characters.
TEST(JsonReader, FaultsNameTheFaultAndItsPlace)
{
    struct Case {
        const char* text;
        const char* description;
    } cases[] = {
        {"", "Expecting value: line 1 column 1 (char 0)"},
        {"[", "Expecting value: line 1 column 2 (char 1)"},
        {"[1,]", "Expecting value: line 1 column 4 (char 3)"},
        {"[1 2]", "Expecting ',' delimiter: line 1 column 4 (char 3)"},
        {"[1,\n  2\n  3]", "Expecting ',' delimiter: line 3 column 3 (char 10)"},
        {"[1,\r\n 2 x]", "Expecting ',' delimiter: line 2 column 4 (char 8)"},
        {"[\"\xC3\xA9\xF0\x9F\x98\x80\", x]", "Expecting value: line 1 column 8 (char 7)"},
        {"{\"a\" 1}", "Expecting ':' delimiter: line 1 column 6 (char 5)"},
        {"{1:2}", "Expecting property name enclosed in double quotes: line 1 column 2 (char 1)"},
        {"{\"a\":1,}", "Expecting property name enclosed in double quotes: line 1 column 8 (char 7)"},
        {"[1]x", "Extra data: line 1 column 4 (char 3)"},
        {"[1] [2]", "Extra data: line 1 column 5 (char 4)"},
        {"[\"abc", "Unterminated string starting at: line 1 column 2 (char 1)"},
        {"[\"abc\\", "Unterminated string starting at: line 1 column 2 (char 1)"},
        {"[\"a\tb\"]", "Invalid control character at: line 1 column 4 (char 3)"},
        {"[\"a\nb\"]", "Invalid control character at: line 1 column 4 (char 3)"},
        {"[\"\\q\"]", "Invalid \\escape: line 1 column 3 (char 2)"},
        {"[\"\\u12G4\"]", "Invalid \\uXXXX escape: line 1 column 4 (char 3)"},
        {"[tru]", "Expecting value: line 1 column 2 (char 1)"},
        {"[nan]", "Expecting value: line 1 column 2 (char 1)"},
        {"[-]", "Expecting value: line 1 column 2 (char 1)"},
        {"[01]", "Expecting ',' delimiter: line 1 column 3 (char 2)"},
        {"[1.]", "Expecting ',' delimiter: line 1 column 3 (char 2)"},
        {"['a']", "Expecting value: line 1 column 2 (char 1)"},
        {"[1, /* c */ 2]", "Expecting value: line 1 column 5 (char 4)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reformat(c.text), std::string("ERROR: ") + c.description) << c.text;
}

TEST(JsonReader, ReadsTheBareWordsAsNumbers)
{
    EXPECT_EQ(reformat("[NaN,Infinity,-Infinity]"), "[\n    NaN,\n    Infinity,\n    -Infinity\n]");
}

TEST(JsonReader, RepeatedMemberNameKeepsFirstPlaceAndLaterValue)
{
    EXPECT_EQ(reformat(R"({"a": 1, "b": 2, "a": 3})"), "{\n    \"a\": 3,\n    \"b\": 2\n}");

    // Large objects look names up through a map: same rule.
    std::string text = "{";
    for (int i = 0; i < 40; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    text += "\"k3\": \"again\", \"k39\": null}";
    json::ParseResult parsed = json::parse_copy(text);
    ASSERT_FALSE(parsed.error);
    json::ObjectBody& object = *parsed.doc.root.object();
    ASSERT_EQ(object.size, 40u);
    EXPECT_EQ(object.members[3].key, "k3");
    EXPECT_EQ(object.members[3].value.text(), "again");
    EXPECT_EQ(object.members[39].value.kind(), json::Kind::Null);
}

TEST(JsonReader, DecodesEscapes)
{
    json::ParseResult parsed = json::parse_copy(
        R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "x\u0000y"])");
    ASSERT_FALSE(parsed.error);
    json::ArrayBody& items = *parsed.doc.root.array();
    EXPECT_EQ(items[0].text(), "\"\\/\b\f\n\r\t");
    EXPECT_EQ(items[1].text(), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(items[2].text(), "\xF0\x9F\x98\x80"); // a pair is one character
    EXPECT_EQ(items[3].text(), std::string_view("x\0y", 3));
}

TEST(JsonReader, StringsWithoutEscapesAreViewsIntoTheSource)
{
    json::ParseResult parsed = json::parse_copy(R"(["a plain text of some length"])");
    ASSERT_FALSE(parsed.error);
    const char* text = (*parsed.doc.root.array())[0].text().data();
    const std::string_view source = parsed.doc.source().view();
    EXPECT_TRUE(text > source.data() && text < source.data() + source.size());
}

namespace {

// `depth` levels, arrays and objects taking turns from the outside in: [{"k":[{"k":...}]}].
std::string nested(int depth)
{
    std::string open, close;
    for (int level = 0; level < depth; ++level) {
        open += level % 2 ? "{\"k\":" : "[";
        close += level % 2 ? "}" : "]";
    }
    return open + "0" + std::string(close.rbegin(), close.rend());
}

} // namespace

TEST(JsonReader, NestingReadsAndWritesUpToTheLimit)
{
    const int limit = static_cast<int>(json::kMaxDepth);
    std::string once = reformat(nested(limit));
    ASSERT_EQ(once.substr(0, 18), "[\n    {\n        \"k");
    EXPECT_EQ(reformat(once), once);
    // An empty container counts as a level too.
    EXPECT_FALSE(json::parse_copy(std::string(limit, '[') + std::string(limit, ']')).error);
}

TEST(JsonReader, NestingBeyondTheLimitIsAFaultAtItsPlace)
{
    const int limit = static_cast<int>(json::kMaxDepth);
    // The place is the bracket that opens level 1001: one character per array level and five
    // per object level ({"k":) stand before it.
    const int before = (limit / 2) * 1 + (limit / 2) * 5;
    const std::string place = "line 1 column " + std::to_string(before + 1) + " (char "
        + std::to_string(before) + ")";
    EXPECT_EQ(reformat(nested(limit + 1)), "ERROR: Nested deeper than 1000 levels: " + place);
    EXPECT_EQ(reformat(nested(limit).replace(before, 1, "{}")), "ERROR: Nested deeper than 1000 levels: " + place);
    // Far deeper, complete or not, fails at the same bracket, at once.
    EXPECT_EQ(reformat(nested(100000)), "ERROR: Nested deeper than 1000 levels: " + place);
    EXPECT_EQ(reformat(std::string(100000, '[')),
              "ERROR: Nested deeper than 1000 levels: line 1 column 1001 (char 1000)");
}

TEST(JsonReader, FaultsInsideLongStringsAreFoundAcrossBlocks)
{
    // The string scanner reads sixteen bytes at a time; a fault at any offset must be seen.
    for (int length = 0; length < 40; ++length) {
        std::string body(static_cast<std::size_t>(length), 'x');
        EXPECT_EQ(reformat("[\"" + body + "\x01\"]"),
                  "ERROR: Invalid control character at: line 1 column " + std::to_string(length + 3)
                      + " (char " + std::to_string(length + 2) + ")");
        EXPECT_EQ(reformat("[\"" + body), "ERROR: Unterminated string starting at: line 1 column 2 (char 1)");
        EXPECT_EQ(reformat("[\"" + body + "\\\"" + body + "\"]"),
                  "[\n    \"" + body + "\\\"" + body + "\"\n]");
    }
}

TEST(JsonReader, RunsOfWhiteSpaceOfAnyLengthEndWhereTheyEnd)
{
    // White space is skipped in blocks of up to thirty-two bytes; a run of any length, also at
    // the very end of the text, must stop at its first other byte.
    for (int length = 0; length < 70; ++length) {
        const std::string run(static_cast<std::size_t>(length), ' ');
        EXPECT_EQ(reformat("[" + run + "1\n" + run + "\t" + run + ",\r\n" + run + "2" + run + "]" + run),
                  "[\n    1,\n    2\n]");
        EXPECT_EQ(reformat("[1,\n" + run + "x]"), "ERROR: Expecting value: line 2 column " + std::to_string(length + 1)
                                                      + " (char " + std::to_string(length + 4) + ")");
        EXPECT_EQ(reformat("[1]\n" + run + "x"), "ERROR: Extra data: line 2 column " + std::to_string(length + 1)
                                                     + " (char " + std::to_string(length + 4) + ")");
    }
}

