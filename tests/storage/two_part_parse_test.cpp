#include "two_part_parse.h"

#include "json_writer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace orbelin {
namespace {

// A big text is read in two parts at once, cut where the file form of data.js begins an element
// of the top-level array. Whatever the text, both ways give the same document or the same fault.
TEST(TwoPartParse, GivesWhatOneReadingGives)
{
    // Ten groups in the file form, with "{" at the start of each element line.
    std::string groups = "[";
    for (int i = 0; i < 10; ++i)
        groups += std::string(i ? "," : "") + "\n    {\n        \"group\": \"G" + std::to_string(i)
            + "\\n\",\n        \"n\": [1, {\"a\": null}]\n    }";
    groups += "\n]";
    auto with = [&](std::string_view from, std::string_view to) {
        std::string text = groups;
        return text.replace(text.rfind(from), from.size(), to);
    };
    const std::string cases[] = {
        groups,
        with("\"G8", "\"G8\x01"),                   // a fault in the second part
        with("\"G1", "\"G1\x01"),                   // in the first
        with("[1,", "[1 2,"),                       // in the last element
        groups + " x",                              // after the array
        groups.substr(0, groups.size() - 2),        // an array left open
        "{\"k\": [1,\n    {\"a\": 1},\n    {\"b\": 2},\n    {\"c\": 3}]}", // the cut's look, deeper down
        "[[1,\n    {\"a\": 1},\n    {\"b\": 2}], 2,\n    {\"c\": 3}]",    // at two depths
        "[\"a,\n    {\", 1,\n    {\"b\": 2}]",      // no cut inside a string: a raw line feed ends it
        "[" + std::string(1500, '[') + std::string(1500, ']') + ",\n    {\"x\": 1}, 2,\n    {\"y\": [" +
            std::string(999, '[') + std::string(999, ']') + "]}]", // too deep before the cut
        "[1,\n    {\"x\": 1}, 2,\n    {\"y\": [" + std::string(999, '[') + std::string(999, ']') + "]}]",
    };
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    // And the file form spoiled at chosen places: a byte taken out, or one put in.
    for (std::size_t at = 1; at < groups.size(); at += 7) {
        all.push_back(std::string(groups).erase(at, 1));
        all.push_back(std::string(groups).insert(at, 1, "]{,\"x1 "[at % 7]));
    }
    for (const std::string& text : all) {
        json::Document one(json::SourceBuffer{text});
        json::Document two(json::SourceBuffer{text});
        auto one_fault = json::parse(one, one.source().view());
        auto two_fault = parse_data_array(two, two.source().view(), 0);
        ASSERT_EQ(one_fault.has_value(), two_fault.has_value()) << text.substr(0, 200);
        if (one_fault) {
            EXPECT_EQ(one_fault->description, two_fault->description);
            EXPECT_EQ(two.root.kind(), json::Kind::Null);
            continue;
        }
        std::string one_text, two_text;
        json::write(one.root, one_text);
        json::write(two.root, two_text);
        EXPECT_EQ(one_text, two_text) << text.substr(0, 200);
    }
}

} // namespace
} // namespace orbelin
