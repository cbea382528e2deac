// Small helpers for the JSON tests: parse a text, write it back.
#pragma once

#include "json_reader.h"
#include "json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace orbelin::test {

// The indented form of `text`, or "ERROR: <description>".
inline std::string reformat(std::string_view text)
{
    json::ParseResult parsed = json::parse_copy(text);
    if (parsed.error)
        return "ERROR: " + parsed.error->description;
    std::string out;
    json::write(parsed.doc.root, out);
    return out;
}

} // namespace orbelin::test
