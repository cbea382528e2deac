// Where a path leads, worked out once: every symbolic link and every folder on it, the folder
// the file is in held open, and the file's name there. A save works relative to that folder
// and compares the links with those met at the load, so that it writes only to the file that
// was read, whatever is moved on the path in between.
#pragma once

#include "files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbelin {

struct LinkStep {
    std::string at; // the link's path, with every link before it resolved
    std::string to; // its text

    bool operator==(const LinkStep&) const = default;
};

struct PinnedPath {
    platform::Folder folder;   // the folder the file is in, open
    std::string folder_path;   // that folder as an absolute path, every link resolved: for
                               // names in messages, and where the editor watches the file
    std::string name;          // the file's name in it
    std::vector<LinkStep> links;
    std::uint64_t folder_device = 0, folder_inode = 0;
};

// Resolves `path` link by link and folder by folder, the way the system would, without ever
// following a link it has not read. 0, or the errno of the step that failed (ENOENT when a
// folder on the path is missing, ELOOP for too many links, ENOTDIR for a path ending in "/"
// that names no folder).
int resolve_path(const std::string& path, PinnedPath& out);

// Why `now` does not lead where `then` led, in Dutch, naming the link that moved; nullopt when
// both lead through the same links to the same name in the same folder.
std::optional<std::string> moved_since(const PinnedPath& then, const PinnedPath& now);

} // namespace orbelin
