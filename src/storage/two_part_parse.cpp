#include "two_part_parse.h"

#include "side_thread.h"

#include <utility>

namespace orbelin {

namespace {

// Where a big text may be cut in two for reading: the first element of the top-level array, in
// the file form of data.js, that begins after the middle of the text. Only a guess from the
// layout: it is taken only if reading the first part arrives there.
const char* second_part_start(std::string_view text)
{
    constexpr std::string_view kElementLine = ",\n    {";
    const std::size_t found = text.find(kElementLine, text.size() / 2);
    return found == std::string_view::npos ? nullptr : text.data() + found + kElementLine.size() - 1;
}

// The second part: from `from` to the end, on a thread of its own, into a document of its own
// (its arena), whose root becomes an array of the elements read. The source bytes stay the
// caller's.
struct SecondPart {
    std::string_view text;
    const char* from;
    json::Document doc;
    std::optional<json::ParseError> error;
    bool failed = false; // ran out of memory: the first part goes on alone

    void operator()()
    {
        try {
            error = json::parse_elements_from(doc, text, from);
        } catch (...) { // an exception may not leave the thread
            failed = true;
        }
    }
};

} // namespace

std::optional<json::ParseError> parse_data_array(json::Document& doc, std::string_view text,
                                                 std::size_t two_parts_from)
{
    const char* cut = text.size() >= two_parts_from ? second_part_start(text) : nullptr;
    if (!cut)
        return json::parse(doc, text);
    SecondPart second{text, cut, json::Document(), std::nullopt};
    json::PartReading reading(doc, text);
    // Joined before `second` goes, also when reading the first part throws; where no thread can
    // be had, the second part is read first.
    platform::SideThread thread([&second] { second(); }, 1 << 20); // the reader does not recurse
    std::optional<json::ParseError> error = reading.read_first_part(cut);
    thread.join();
    // Both parts are what one reading would have found only if the first arrived at the cut
    // between two elements of the top-level array.
    if (!error && reading.stopped()) {
        if (second.failed)
            error = reading.read_on();
        else if (second.error)
            error = std::move(second.error);
        else
            reading.join(std::move(second.doc));
    }
    if (error)
        doc.root = json::Value::null();
    return error;
}

} // namespace orbelin
