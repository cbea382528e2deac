// Keeps the bytes of a file that is about to be replaced, beside it.
#pragma once

#include <string>
#include <variant>

namespace orbelin {

struct BackupMade { std::string path; };
struct BackupFailed { std::string cause; }; // in Dutch

// Copies the file at `path` (the file a symbolic link points to) to path + ".bak", or to
// ".bak.1", ".bak.2", ... when that name is taken; an existing backup is never overwritten. The
// copy gets the file's permission bits and is flushed to disk before this returns.
std::variant<BackupMade, BackupFailed> keep_backup(const std::string& path);

} // namespace orbelin
