// The copies of data.js that a save keeps: a backup of a file that is about to be replaced
// ("<name>.bak", ".bak.1", ...), and the copy of its former content kept while a save overwrites
// it in place ("<name>.opslagkopie", ".1", ...), so that a kill or a power cut in the middle of
// that write still leaves the old content whole, somewhere the user is told of. Each goes
// beside the file, or, when that folder takes no new file, to the user's state folder
// (places_for), where it is private. Every copy is written by the one durable-file primitive:
// it appears under its name only once it is whole and on disk, and never over another file.
#pragma once

#include "durable_file.h"
#include "pinned_path.h"

#include <variant>

namespace orbelin {

// Where a copy of the file at `path` is kept: beside it as "<name><suffix>", and else in the
// state folder as "<name>-<16 hex digits of `absolute`, its absolute path><suffix>", so that the
// name says which file it is from and files of one name in different folders get different names.
struct Place {
    std::string folder;
    std::string name;
    bool beside;
};
std::vector<Place> places_for(const std::string& path, const std::string& absolute, std::string_view suffix);

// Where a save of the file at `path` writes, worked out once as it starts: the path resolved
// (its folder held open), and the file now at its name, opened without following a link.
struct SaveTarget {
    std::string path;           // as given (a symbolic link, maybe)
    PinnedPath pinned;          // where it leads
    std::string target;         // the file it leads to, as an absolute path
    platform::File file;        // that file, when there is one (else not open)
    platform::FileInfo info;    // of `file`; Kind::Missing when there is none
    bool writable = false;      // `file` is open for writing
    int write_error = 0;        // else why not (EACCES, EROFS, ...)
    std::vector<Place> backups; // beside the file, else in the state folder
    std::vector<Place> copies;  // the same
};
// 0, or the errno of what failed: the path could not be resolved, or the file not opened.
int open_save_target(const std::string& path, SaveTarget& save);
// The same, for tests: a failure shows in the first call that uses the target.
SaveTarget save_target(const std::string& path);

struct CopyMade {
    std::string path;
    std::string name;                    // in its folder
    const platform::Folder* at = nullptr; // its folder: the file's own when the copy is beside it
    std::string folder;                  // else this one, by its path
};
struct CopyFailed { std::string cause; }; // in Dutch

// Writes all of `from`, from its start, at `to`'s position: 0 or the errno of the failure.
int copy_content(const platform::File& from, const platform::File& to);
// A backup of the file a save replaces (save.file), with its permission bits.
std::variant<CopyMade, CopyFailed> keep_backup(const SaveTarget& save);
// A copy of `old`, the content of the file a save overwrites, with the permission bits `mode`.
std::variant<CopyMade, CopyFailed> keep_save_copy(const SaveTarget& save, std::string_view old,
                                                  unsigned mode);
// Removes a copy once the new content is on disk; allocates nothing. 0, or the errno.
int remove_save_copy(const CopyMade& copy);
// The copies that saves of `path` left in both places because they were interrupted.
std::vector<std::string> left_save_copies(const std::string& path);

// Removes the temporary files that killed saves left, beside the file and in the state folder;
// never one that a running save holds. Each folder is listed once.
void remove_left_temporaries(const SaveTarget& save);

} // namespace orbelin
