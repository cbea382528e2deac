// The absolute form of a path, for messages that tell the user where a file lies and for names
// derived from a file's place.
#pragma once

#include <string>

namespace orbelin {

// The path with symbolic links resolved when it exists; otherwise joined to the working
// directory when relative. Falls back to `path` itself when neither can be found.
std::string absolute_path(const std::string& path);

// The folder part of an absolute path ("/" for a file in the root).
std::string folder_of(const std::string& absolute);
// The name part of an absolute path, after its last "/".
std::string name_of(const std::string& absolute);

} // namespace orbelin
