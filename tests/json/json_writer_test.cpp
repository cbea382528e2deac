/*
 * Checks the exact bytes written for parsed JSON, and that the measuring functions give their
 * count in advance. Layout, escape and number cases go through reformat, which parses and then
 * writes, so they depend on the reader too. Cases that need sizes or slices parse the text
 * themselves and work on the root while the parse result is alive.
 */
#include "json_test_util.h"

using orbelin::test::reformat;

// Each open container adds one level: "Fotografie" sits inside array, object, array, object, so
// its name line starts with 4 * 4 = 16 spaces.
TEST(JsonWriter, IndentsFourSpacesPerLevelWithEmptyContainersInline)
{
    const char* text = R"([{"group":"Beeld","categories":[{"name":"Fotografie","subcategories":[
        {"name":"Vocal Coaches","channels":[]}]}],"extra":{}}])";
    EXPECT_EQ(reformat(text),
              "[\n"
              "    {\n"
              "        \"group\": \"Beeld\",\n"
              "        \"categories\": [\n"
              "            {\n"
              "                \"name\": \"Fotografie\",\n"
              "                \"subcategories\": [\n"
              "                    {\n"
              "                        \"name\": \"Vocal Coaches\",\n"
              "                        \"channels\": []\n"
              "                    }\n"
              "                ]\n"
              "            }\n"
              "        ],\n"
              "        \"extra\": {}\n"
              "    }\n"
              "]");
}

TEST(JsonWriter, EscapesOnlyTheTableAndWritesEverythingElseAsUtf8)
{
    struct Case {
        const char* in;  // JSON string literal as read
        const char* out; // as written
    } cases[] = {
        {R"("\"")", R"("\"")"},
        {R"("\\")", R"("\\")"},
        {R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
        {R"("\u0000\u0001\u001b\u001F")", R"("\u0000\u0001\u001b\u001f")"},
        {R"("\/")", "\"/\""},
        {R"("\u007f")", "\"\x7f\""},
        {R"("\u2028\u2029")", "\"\xE2\x80\xA8\xE2\x80\xA9\""},
        {R"("\u00e9\ud83d\ude00")", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
        // U+D000..U+D7FF share the lead byte of kept surrogates and stay characters.
        {"\"\xED\x9F\xBF\xED\x80\x80\"", "\"\xED\x9F\xBF\xED\x80\x80\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reformat(std::string("[") + c.in + "]"), std::string("[\n    ") + c.out + "\n]") << c.in;
        orbelin::json::ParseResult parsed = orbelin::json::parse_copy(std::string("[") + c.in + "]");
        // A failed read ends the whole test here, later rows included, before the root is
        // measured.
        ASSERT_FALSE(parsed.error) << c.in;
        // Six bytes open the array and indent its element, two close it; c.out brings its own
        // quotes. For the written "/" that is 6 + 3 + 2 = 11.
        const std::size_t size = std::string("[\n    ").size() + std::string(c.out).size() + 2;
        EXPECT_EQ(orbelin::json::written_size(parsed.doc.root), size) << c.in;
        EXPECT_EQ(orbelin::json::written_size(parsed.doc.root, 0, parsed.doc.source().view()), size) << c.in;
    }
}

TEST(JsonWriter, LoneSurrogateEscapesAreWrittenBackAsEscapes)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {R"("\ud800")", R"("\ud800")"},
        {R"("a\uDFFFb")", R"("a\udfffb")"},
        {R"("\udc00\ud800")", R"("\udc00\ud800")"},       // low before high: two lone ones
        {R"("\ud83d\u0041")", R"("\ud83dA")"},            // high without its low
        {R"("\ud83d\ud83d\ude00")", "\"\\ud83d\xF0\x9F\x98\x80\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reformat(std::string("[") + c.in + "]"), std::string("[\n    ") + c.out + "\n]") << c.in;
        // Member names must follow the same escape rules as string values.
        EXPECT_EQ(reformat(std::string("{") + c.in + ": 1}"), std::string("{\n    ") + c.out + ": 1\n}") << c.in;
        // Measured as written, whether the string is a view into the text read or was decoded.
        orbelin::json::ParseResult parsed = orbelin::json::parse_copy(std::string("[") + c.in + "]");
        ASSERT_FALSE(parsed.error) << c.in;
        const std::size_t size = std::string("[\n    ").size() + std::string(c.out).size() + 2;
        EXPECT_EQ(orbelin::json::written_size(parsed.doc.root), size) << c.in;
        EXPECT_EQ(orbelin::json::written_size(parsed.doc.root, 0, parsed.doc.source().view()), size) << c.in;
    }
}

TEST(JsonWriter, NumbersKeepTheirValue)
{
    // Fractions and exponents keep their spelling, so 1E400, too large for a double, survives, as
    // does the forty-digit integer. The integer -0 is written as 0.
    EXPECT_EQ(reformat("[0, -0, 12, -7, 1234567890123456789012345678901234567890, 1.5, -2.5e-3, 1E400, 0.1]"),
              "[\n    0,\n    0,\n    12,\n    -7,\n    1234567890123456789012345678901234567890,\n"
              "    1.5,\n    -2.5e-3,\n    1E400,\n    0.1\n]");
}

TEST(JsonWriter, LiteralsAndEmptyTopLevel)
{
    EXPECT_EQ(reformat("[true, false, null]"), "[\n    true,\n    false,\n    null\n]");
    EXPECT_EQ(reformat("  [ ]  "), "[]");
    EXPECT_EQ(reformat("{ }"), "{}");
}

TEST(JsonWriter, SlicesOfAnArrayJoinIntoItsText)
{
    // Elements of every kind, so that each can begin or end a slice.
    const char* text = R"([{"a": [1, {"b": null}], "c": "t\"\n"}, [], {}, "s\ud800", -0, 1e5, true,
        [[["diep"]]], {"x": {"y": {}}}])";
    orbelin::json::ParseResult parsed = orbelin::json::parse_copy(text);
    ASSERT_FALSE(parsed.error);
    // This refers into parsed, which has to outlive every use of root below.
    const orbelin::json::Value& root = parsed.doc.root;
    const std::uint32_t n = root.array()->size;
    std::string whole;
    orbelin::json::write(root, whole);
    for (int indent : {0, 2})
        for (std::uint32_t split = 0; split <= n; ++split) {
            // New buffers for each split, because writing appends and size() must count one slice
            // alone.
            orbelin::json::TextBuffer first, second;
            orbelin::json::write_elements(root, 0, split, first, indent);
            orbelin::json::write_elements(root, split, n, second, indent);
            // The indent counts levels, not spaces: 2 puts eight spaces before the closing
            // bracket. The slices contain neither outer bracket, so the test adds both.
            const std::string closing = "\n" + std::string(4 * indent, ' ') + "]";
            std::string indented;
            orbelin::json::write(root, indented, indent);
            EXPECT_EQ("[" + std::string(first.view()) + std::string(second.view()) + closing, indented)
                << "split " << split << ", indent " << indent;
            EXPECT_EQ(orbelin::json::written_size_of_elements(root, 0, split, indent), first.size());
            EXPECT_EQ(orbelin::json::written_size_of_elements(root, split, n, indent), second.size());
        }
    EXPECT_EQ(whole.size(), orbelin::json::written_size(root));
}
