// The name by which messages and the window title call the data file: the last part of its
// path, as the user sees it in a file manager ("muziek.js" for ~/sites/muziek.js).
#pragma once

#include "files.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace orbelin {

// A path that ends in "/" has no last part and is named whole. The parts are split by the
// system's rules (on Windows also at a backslash).
inline std::string file_name_of(std::string_view path)
{
    const auto after = std::find_if(path.rbegin(), path.rend(), platform::is_separator).base();
    if (after == path.begin() || after == path.end())
        return std::string(path);
    return std::string(after, path.end());
}

} // namespace orbelin
