// How orbelin-data's commands report a data file that cannot be used.
#pragma once

#include "data_file.h"
#include "message.h"

#include <string>

namespace orbelin::tool {

// The title, then the text, on standard error.
void print_message(const Message& message);

// False, after saying why on standard error, when `loaded` holds no usable data. The editor
// starts empty on a missing data.js, but a file named here that is not there is a typo or a
// wrong folder: reading it as empty data would let `format` overwrite OUT with nothing.
bool usable(const std::string& path, const LoadResult& loaded);

} // namespace orbelin::tool
