// The name by which messages and the window title call the data file: the last part of its
// path, as the user sees it in a file manager ("muziek.js" for ~/sites/muziek.js).
#pragma once

#include <string>
#include <string_view>

namespace orbelin {

// A path that ends in "/" has no last part and is named whole.
inline std::string file_name_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == path.size())
        return std::string(path);
    return std::string(path.substr(slash + 1));
}

} // namespace orbelin
