// The copy of a file's former content that a save keeps while it overwrites the file in place
// (when no temporary file can take the file's place), so that a kill or a power cut in the
// middle of that write still leaves the old content whole, somewhere the user is told of.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orbelin {

struct SaveCopyMade { std::string path; };
struct SaveCopyFailed { std::string cause; }; // in Dutch

// Writes `old`, the content of the file at `path`, to a new copy: beside the file (the file a
// symbolic link points to) as "<name>.opslagkopie", or, when that folder takes no new file, in
// the user's state folder ($XDG_STATE_HOME/orbelin, else ~/.local/state/orbelin) as
// "<name>-<16 hex digits of the file's absolute path>.opslagkopie". A name that is taken gets
// ".1", ".2", ...; nothing is overwritten. The copy appears under its name only once it is
// complete, and it and its folder are on disk before this returns. Beside the file it gets the
// permission bits `mode`; in the state folder, which is the user's own, it is private. Part files
// ("<copy name>.deel-XXXXXX") that an earlier copy of the same file left in either place when it
// was killed are removed first; a part that a running save still writes is left alone.
std::variant<SaveCopyMade, SaveCopyFailed> keep_save_copy(const std::string& path,
                                                          std::string_view old, unsigned mode);

// Removes a copy once the new content is on disk.
void remove_save_copy(const std::string& copy);

// The copies that saves of `path` left in both places because they were interrupted.
std::vector<std::string> left_save_copies(const std::string& path);

} // namespace orbelin
