#include "file_bytes.h"
#include "read_file_bytes.h"
#include "temporary_folder.h"
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orbelin {
namespace {

// A file of several megabytes is read in two halves at once, each checking its own UTF-8.
// Whatever lies where the halves meet, the bytes and the first invalid byte must be those of
// one reading and one check over the whole file.
TEST(ReadFileBytes, BigFileReadInTwoHalvesFindsWhatOneCheckFinds)
{
    test::TemporaryFolder dir;
    const std::string path = dir.at("big.js");

    std::string base((std::size_t{9} << 20) + 1, 'a'); // odd, so the halves differ in length
    const std::size_t middle = base.size() / 2;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"four-byte character", "\xF0\x9F\x98\x80"},
        {"three-byte character", "\xE2\x82\xAC"},
        {"two-byte character", "\xC3\xA9"},
        {"stray continuation byte", "\x80"},
        {"invalid byte", "\xFF"},
        {"character cut short", "\xE2\x82" "a"},
        {"five continuation bytes", "\x80\x80\x80\x80\x80"},
        {"overlong form", "\xE0\x80\x80"},
    };
    for (const Case& c : cases) {
        for (int shift = -5; shift <= 4; ++shift) {
            std::string text = base;
            text.replace(middle + shift, c.bytes.size(), c.bytes);
            test::put(path, text);
            FileBytes read = read_file_bytes(path, 1);
            ASSERT_EQ(read.status, FileBytes::Status::Read);
            ASSERT_TRUE(read.bytes.view() == text) << c.name << " at " << shift;
            EXPECT_EQ(read.invalid_utf8, utf8::first_invalid_byte(text)) << c.name << " at " << shift;
        }
    }

    // A fault in each half: the first one counts. One at the very end, cut off by it. And one
    // as the first byte of a later megabyte in either half, where the check of a piece ends
    // and the next one begins.
    std::string both = base;
    both[middle + 1000] = '\xFF';
    both[1000] = '\xFE';
    std::string at_end = base;
    at_end.replace(at_end.size() - 2, 2, "\xF0\x9F");
    std::string first_piece_end = base;
    first_piece_end[std::size_t{1} << 20] = '\x80';
    std::string second_piece_end = base;
    second_piece_end[middle + (std::size_t{1} << 20)] = '\x80';
    for (const std::string& text : {both, at_end, first_piece_end, second_piece_end}) {
        test::put(path, text);
        FileBytes read = read_file_bytes(path, 1);
        ASSERT_TRUE(read.bytes.view() == text);
        EXPECT_EQ(read.invalid_utf8, utf8::first_invalid_byte(text));
        EXPECT_TRUE(read.invalid_utf8);
    }
}

} // namespace
} // namespace orbelin
