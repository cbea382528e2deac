// Reads JSON text into a Document: standard JSON plus the bare words NaN, Infinity and
// -Infinity. A member name that occurs twice in one object gives one member, holding the later
// value, at the place of the first. The reader is iterative, so the call stack never limits
// the nesting; kMaxDepth does.
#pragma once

#include "json_value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin::json {

// The deepest nesting of arrays and objects that reads: the 1001st bracket inside a thousand
// open ones is a fault. A dashboard needs eight levels (the data, a group, its categories, a
// category, ... a channel) and a few more for members the editor does not know. Python's json,
// whose rules the file follows, gives up at about a thousand levels, so every file that reads
// here also reads there. The limit also keeps the written text in proportion: every line is
// indented four spaces a level, so one value nested d levels deep writes about 4·d² bytes of
// indentation (4 MB at a thousand levels, 400 MB at ten thousand).
inline constexpr std::size_t kMaxDepth = 1000;

struct ParseError {
    // The fault and its place, for example "Expecting ',' delimiter: line 3 column 9 (char 42)".
    // Lines and columns count from 1 within `text`; char is the offset in characters from its start.
    std::string description;
    std::size_t at = 0; // the fault's offset in bytes from the start of `text`
};

// Parses `text` as exactly one value with nothing but white space after it, and stores it in
// doc.root. `text` must be valid UTF-8, followed by SourceBuffer::kPadding readable bytes, and
// outlive `doc` (normally it is a part of doc.source()). On a fault doc.root is left null.
std::optional<ParseError> parse(Document& doc, std::string_view text);

class Reader;

// The reading parse() makes of `text`, in two parts that a caller may read at once, each on a
// thread of its own: from the start to a chosen element of the top-level array, and from that
// element on into a document of its own (parse_elements_from). Joined, they give what parse()
// gives. Where the cut falls is the caller's guess: the first part is taken only if it arrives
// exactly there, between two elements of the top-level array; otherwise it reads to the end.
class PartReading {
public:
    PartReading(Document& doc, std::string_view text);
    PartReading(const PartReading&) = delete;
    PartReading& operator=(const PartReading&) = delete;
    ~PartReading();

    // Reads from the start, stopping where an element of the top-level array begins at `cut`.
    std::optional<ParseError> read_first_part(const char* cut);
    // Whether it stopped there; then either read_on or join follows.
    bool stopped() const;
    // Reads on from the cut alone.
    std::optional<ParseError> read_on();
    // The document's root becomes the top-level array of the elements read and of those of
    // `rest`'s root, an array that parse_elements_from read from the cut; `doc` adopts `rest`.
    void join(Document&& rest);

private:
    Document& doc_;
    std::unique_ptr<Reader> reader_;
};

// Reads the elements of the top-level array of `text` from the one that begins at `from` to the
// array's end and the end of the text, into doc.root as an array of them. A fault is told as
// parse() tells it for the whole `text`.
std::optional<ParseError> parse_elements_from(Document& doc, std::string_view text, const char* from);

// Convenience for tests and tools: copies `text` into a fresh document and parses it there.
struct ParseResult {
    Document doc;
    std::optional<ParseError> error;
};
ParseResult parse_copy(std::string_view text);

} // namespace orbelin::json
