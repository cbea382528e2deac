// Keeps the bytes of a file that is about to be replaced: beside it, or else in the user's state
// folder.
#pragma once

#include <string>
#include <variant>

namespace orbelin {

struct BackupMade { std::string path; };
struct BackupFailed { std::string cause; }; // in Dutch

// Copies the file at `path` (the file a symbolic link points to) to path + ".bak", or to
// ".bak.1", ".bak.2", ... when that name is taken; an existing backup is never overwritten. The
// copy gets the file's permission bits. When that folder takes no new file (a folder the user may
// not write to, while the file itself is writable and so is saved in place), the copy goes to the
// user's state folder as "<name>-<16 hex digits of the file's absolute path>.bak" (".bak.1", ...),
// private there. The copy and its folder entry are on disk before this returns.
std::variant<BackupMade, BackupFailed> keep_backup(const std::string& path);

} // namespace orbelin
