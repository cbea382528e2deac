// Reads JSON text into a Document: standard JSON plus the bare words NaN, Infinity and
// -Infinity. A member name that occurs twice in one object gives one member, holding the later
// value, at the place of the first. The reader is iterative, so nesting depth is bounded only
// by memory.
#pragma once

#include "json_value.h"

#include <optional>
#include <string>
#include <string_view>

namespace orbelin::json {

struct ParseError {
    // The fault and its place, for example "Expecting ',' delimiter: line 3 column 9 (char 42)".
    // Lines and columns count from 1 within `text`; char is the offset in characters from its start.
    std::string description;
};

// Parses `text` as exactly one value with nothing but white space after it, and stores it in
// doc.root. `text` must be valid UTF-8, followed by SourceBuffer::kPadding readable bytes, and
// outlive `doc` (normally it is a part of doc.source()). On a fault doc.root is left null.
std::optional<ParseError> parse(Document& doc, std::string_view text);

// Convenience for tests and tools: copies `text` into a fresh document and parses it there.
struct ParseResult {
    Document doc;
    std::optional<ParseError> error;
};
ParseResult parse_copy(std::string_view text);

} // namespace orbelin::json
