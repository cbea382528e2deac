// The one way Orbelin writes a file: the save that replaces data.js, the copy kept while a save
// overwrites it in place, and every backup. A new file is made, filled, given its permission
// bits and flushed to disk, and only then takes its name, in one step: renamed over the file it
// replaces, or linked to the first free name of a row (name, name.1, name.2, ...), which fails
// at once on a name that is taken, so that nothing is ever overwritten. Its folder is flushed
// after. A name therefore stands for a whole file or for nothing, whenever a kill or a power cut
// comes.
//
// The new file has no name while it is written where the system allows (an unnamed file, which
// a kill leaves nowhere). Elsewhere, and wherever such a file cannot be named (no /proc in a
// chroot or a container), it is a temporary file named "<name>.deel-XXXXXX" beside its final
// name. Either is locked while it is written (also an unnamed file, which takes a temporary
// name on its way to one it replaces); remove_temporaries removes those that a killed save left.
//
// Every step is relative to the folder held open, never to a path looked up again.
#pragma once

#include "files.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelin {

struct NewFile {
    std::string folder;
    std::string name;
    // Writes the content at the file's position: 0 or the errno of the failure. Called again
    // when a first file could not be named and a second one is made.
    std::function<int(const platform::File& file)> fill;
    // Its permission bits; without them 0666 less the umask, as for any new file.
    std::optional<unsigned> mode;
    // Its owner and group, where the saver may give a file away (root); fine if not.
    std::optional<std::pair<unsigned, unsigned>> owner;
    // The folder, open; without it `folder` is opened.
    const platform::Folder* at = nullptr;
    // Judges the file the new one replaces (Kind::Missing: none), so that only the file meant
    // is replaced: false keeps that one, and the new file goes (Written::refused). Where the
    // system swaps two names in one step, the judged file is the one the swap took out
    // (`exchanged`: its change time is the swap's own), and a refused one is swapped back;
    // elsewhere it is what stands at the name right before the rename, and a change landing
    // between that look and the rename goes unseen. Asked with Kind::Missing before a free
    // name is taken: false when a file is meant to be there.
    std::function<bool(const platform::FileInfo& there, bool exchanged)> may_replace;
    // Told of the file replaced, so that it can be kept: with nullptr right before a plain
    // rename over it (it still stands at the name, whole), or, after a swap it was judged fit
    // for, with the temporary name that holds it now (a name it may take away; whatever is
    // left there is removed after).
    std::function<void(const char* taken_out)> keep_replaced;
    // Instead of a new file: a second name for the file `link_name` in `link_from`, which holds
    // the content already, whole and on disk. `fill`, `mode` and `owner` are then not used.
    const platform::Folder* link_from = nullptr;
    std::string link_name;
};

struct Written {
    int error = 0;        // no file has the name: the errno of the step that failed
    bool made = true;     // false when no new file could be made in the folder at all
    std::string path;     // the file's path once it has its name
    int folder_error = 0; // it has its name, but flushing the folder's entry failed
    bool refused = false; // may_replace said no; `error` is then EAGAIN
    // Once named: the file as written, looked at once it has its name. A size or modification
    // time that differs from the file's before it took its name (another program wrote in that
    // moment) stays the one from before, so that the change still shows.
    platform::FileInfo info;
};

// Renames the new file over `folder/name`, whatever file is there.
Written replace_file(const NewFile& file);
// Links the new file to the first free one of `folder/name`, `.1`, `.2`, ... up to `.max`.
Written add_file(const NewFile& file, int max);

// Removes the temporary files "<name>.deel-XXXXXX" in `folder`, for each of `names`, that no
// running save holds any more (every name's, when `names` is empty). Where the file system has
// no locks, nothing is removed.
// Lists the folder once.
void remove_temporaries(const platform::Folder& folder, const std::vector<std::string>& names);

} // namespace orbelin
