// data.js on disk: reading it into a Dashboard, and writing a Dashboard back crash-safely.
#pragma once

#include "dashboard.h"
#include "data_file_text.h"
#include "file_stamp.h"
#include "json_writer.h"
#include "message.h"
#include "pinned_path.h"
#include "safe_write.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {

// The data file's name, relative to the current working directory.
inline constexpr std::string_view FILENAME = "data.js";

struct LoadResult {
    Dashboard data;                // empty when the file is missing or cannot be used
    std::optional<Message> error;  // the box to show, if any
    // With `error`: the same in one line, which the editor shows at the top of its pages while
    // the file cannot be used. It names the file, where it could not be read (the line and
    // column of a fault) or why, and says that nothing is saved until it is mended.
    std::string unusable_line;
    bool missing = false;          // nothing at the path: no error for the editor
    // The text around the array holds more than the frame a save writes ("const dashboardData
    // = " and ";", white space aside): a comment, another name, an export. A save drops it, so
    // DataFile keeps a backup before the first one.
    bool text_outside_array = false;
    // Of that text, NUL bytes after the array: what a save that overwrote the file in place
    // and was killed leaves after a shorter new text.
    bool zero_bytes_after_array = false;
    // A warning to show after any error: earlier saves of this file were interrupted while they
    // overwrote it in place, and left whole copies of its former content; the text names them.
    std::optional<Message> interrupted_save;
};

// Reads a data file exactly as the editor does, without remembering anything.
LoadResult read_data_file(const std::string& path);

struct SaveResult {
    bool ok = false;
    // A box to show before anything else: where a backup of the former file was kept.
    std::optional<Message> backup_notice;
    // The "Fout bij opslaan" box when the write failed. The file on disk is then unchanged;
    // the text says so, or, in the rare case that an in-place write could not be taken back,
    // that it may be damaged. With `ok`, a warning: the file holds the new content, but its
    // folder could not be flushed to disk.
    std::optional<Message> error;
    // Why nothing was written although the text could be: the file on disk is not what Orbelin
    // last read or saved. `error` then says so; the editor reads the file again.
    enum class Refusal {
        None,
        ChangedOutside, // changed, replaced or removed by another program, or a link on its path moved
        Unusable,       // it could not be used when it was last read, and is left as it is
        // An in-place save wrote its text whole into the file it had open, which another program
        // meanwhile renamed away or removed; `error` names where the text went. As with
        // ChangedOutside, the file at the name is not what Orbelin last read or saved.
        WrittenElsewhere,
    };
    Refusal refused = Refusal::None;
    // The version that holds the content this save replaced (versions.h); empty when there was
    // no file, or when it could not be kept.
    std::string version;
    // Then, in words: earlier versions of the file cannot be kept, and why.
    std::optional<std::string> versions_problem;
    // There was no file: the save made it.
    bool created = false;
};

struct RestoreResult {
    LoadResult loaded; // the data read from the version, when it was written
    SaveResult saved;
    bool unreadable = false; // the version itself could not be read (`saved.error` says why)
};

// One data file over the editor's life: remembers where its path led and what it last read or
// wrote, so that a save writes only over that file, unchanged since, and is refused otherwise.
// load() may be called again to read the file anew; it pins the path afresh.
class DataFile {
public:
    explicit DataFile(std::string path = std::string(FILENAME));

    LoadResult load();
    SaveResult save(const Dashboard& data);
    // Writes exactly the bytes of the version file at `version` in place of the file, as save()
    // writes (the same checks and refusals; the content replaced is kept as a version too), and
    // gives the data read from them. A version that cannot be read is refused with its box. A
    // file that could not be used is kept as a backup first, and then replaced.
    RestoreResult restore(const std::string& version);

    const std::string& path() const { return path_; }
    // Where the last load or save found the file: its folder, held open, and its name there;
    // empty when the path led to no folder. Each load pins it afresh, and may move it.
    const std::optional<PinnedPath>& pinned() const { return pinned_; }
    // The file the path leads to, as an absolute path: where its versions are kept.
    std::string target() const;

    // Whether the file on disk is no longer what was last read or saved: changed, replaced or
    // removed by another program, or reached through a link that points elsewhere now. A few
    // system calls; the editor asks when it is told that the file or its folder changed.
    bool changed_on_disk() const;

private:
    // How far a save came, for the message of one that ran out of memory on the way.
    struct Progress {
        bool written = false;        // the file holds the new text
        bool damaged = false;        // an in-place write could not be taken back
        std::string copy;            // then: the whole former content
    };
    // save() without its last resort for a failed allocation.
    SaveResult save_text(const Dashboard& data, Progress& progress);
    // Writes `text` over the file, unless it changed since it was last read or saved, or (unless
    // `over_unusable`, after a backup) it could not be used when it was read.
    SaveResult write_text(const NewContent& text, Progress& progress, bool over_unusable = false);
    // The stamp of what stands at the pinned name now (no link followed).
    static std::optional<FileStamp> stamp_at(const PinnedPath& pinned);

    std::string path_;
    json::TextBuffer piece_; // the block each save's text passes through; kept for the next one
    // Why the file is kept as a backup before the first save: it could not be used, or it
    // holds text outside the array that the save does not write back.
    enum class Keep { No, Unusable, TextOutsideArray };
    Keep keep_before_save_ = Keep::No;
    bool zero_bytes_after_array_ = false;
    // The file as last read or written (nullopt: there was none); unknown before the first
    // load or save.
    bool seen_ = false;
    std::optional<FileStamp> last_seen_;
    // Where the path led then: its links, and its folder held open. A save writes only there,
    // never through a link moved since. Empty when the path led nowhere.
    std::optional<PinnedPath> pinned_;
    // The version being written back, while it is: never pruned by that save.
    std::string restoring_;
    // Versions kept since the versions folder was last pruned.
    bool pruned_once_ = false;
    int versions_since_prune_ = 0;
    std::uint64_t bytes_since_prune_ = 0;
};

} // namespace orbelin
