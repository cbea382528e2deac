// Reads JSON text into a Document: standard JSON plus the bare words NaN, Infinity and
// -Infinity. A member name that occurs twice in one object gives one member, holding the later
// value, at the place of the first. The reader is iterative, so the call stack never limits
// the nesting; kMaxDepth does.
#pragma once

#include "json_value.h"
#include "speed_thresholds.h"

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
// A text of `two_parts_from` bytes or more in the file form of data.js is read in two parts at
// once, the second on another thread, with the same result; tests lower the size.
std::optional<ParseError> parse(Document& doc, std::string_view text,
                                std::size_t two_parts_from = platform::kTwoPartsFrom);

// Convenience for tests and tools: copies `text` into a fresh document and parses it there.
struct ParseResult {
    Document doc;
    std::optional<ParseError> error;
};
ParseResult parse_copy(std::string_view text);

} // namespace orbelin::json
