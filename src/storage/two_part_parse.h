// The array text of a data file parsed as json::parse parses it, a big one in two parts at once,
// one on each processor, beside the file's two-part read (read_file_bytes) and write
// (data_file_text).
#pragma once

#include "json_reader.h"
#include "speed_thresholds.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace orbelin {

// Parses `text` (as json::parse requires it) into doc.root. A text of `two_parts_from` bytes or
// more in the file form of data.js is read in two parts at once, the second on another thread,
// with the same result, fault texts included; tests lower the size.
std::optional<json::ParseError> parse_data_array(json::Document& doc, std::string_view text,
                                                 std::size_t two_parts_from = platform::kTwoPartsFrom);

} // namespace orbelin
