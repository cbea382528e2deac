/*
 * Reads each text, writes it and reads that output again, expecting identical bytes the second
 * time; the first output may differ from its input, since a repeated name such as "group" is
 * merged.
 */
#include "json_test_util.h"

using orbelin::test::reformat;

// Whatever the reader accepts, the writer's output reads back to the same output.
TEST(JsonRoundTrip, WrittenTextReadsBackToTheSameBytes)
{
    const char* texts[] = {
        R"([{"group":"Muziek","x-note":{"nested":[1,2,{"deep":NaN}],"flag":true},"categories":[
            {"name":"Rock \"&\" Roll\\","subcategories":[{"name":"Ü","channels":[
            {"name":"😀 kanaal","desc":"","url":"https://example.invalid/@x","views":12345678901234567890123}]}]}],
            "group":"Muziek 2","extra":-Infinity}])",
        "[\"\\ud800\", \"\\u001b\", \"\\u2028\", 1e5, -0.0, [[[[]]]], {}]",
        "\r\n[\r\n 1,\r\n 2\r\n]\r\n",
    };
    for (const char* text : texts) {
        std::string once = reformat(text);
        ASSERT_EQ(once.rfind("ERROR", 0), std::string::npos) << once;
        EXPECT_EQ(reformat(once), once);
    }
}
