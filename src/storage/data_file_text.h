// The text of a data file: "const dashboardData = ", the JSON array, ";\n". Its size is known
// before it is built, a text far beyond what its data justifies is refused, and a save writes
// it to the file in pieces rather than building it whole first.
#pragma once

#include "dashboard.h"
#include "files.h"
#include "json_writer.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orbelin {


// The whole text for `data`. Throws std::length_error where the next function refuses.
std::string render_data_file(const Dashboard& data);
// The same, built into `out` (cleared first). Its size is found first; when it exceeds the bound
// for the data (refuse_text_size) or the memory left, nothing is built and the cause is
// returned, in Dutch.
std::optional<std::string> render_data_file(const Dashboard& data, json::TextBuffer& out);

// The size of that text, found without building it, and where a big one is cut in two to be
// built on two processors at once.
struct TextSize {
    std::uint64_t total = 0;
    std::uint32_t cut = 0;         // top-level elements in the first part; 0: one part
    std::uint64_t first_part = 0;  // its bytes: the frame's start, "[" and those elements
};
TextSize measure_data_file_text(const Dashboard& data);
std::uint64_t data_file_size(const Dashboard& data);
// Why a text of `size` bytes is not written for `data`, in Dutch: only data nested hundreds of
// levels deep makes a text that much larger than the data itself.
std::optional<std::string> refuse_text_size(const Dashboard& data, std::uint64_t size);

// Writes the text for `data`, measured as `size`, at the file's position,
// passing it through `piece`, a buffer kept from save to save. Returns 0 when all of it was
// written, otherwise the errno of the failure (EIO if the text did not come to its size).
int write_data_file_text(const Dashboard& data, const TextSize& size, int fd, json::TextBuffer& piece);

} // namespace orbelin
