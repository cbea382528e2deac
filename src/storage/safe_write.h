// Replaces a file's whole content so that a crash, a full disk or a failed write leaves either
// the old content or the new one.
#pragma once

#include "kept_copies.h"
#include "versions.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orbelin {


struct WriteFailure {
    int error = 0;             // the errno of the failure, when `cause` is empty
    std::string cause;         // else the cause in Dutch, e.g. "het is geen gewoon bestand"
    bool file_intact = true;   // false only when an in-place write could not be taken back
    std::string copy;          // then: where the whole former content is kept
    // The file holds the new content. With `error`: its folder's entry could not be flushed to
    // disk, so that a power cut may yet bring the old file back; or, with `copy_left`, the copy
    // of the former content (`copy`) could not be removed.
    bool written = false;
    // Nothing was written: the file at the name is no longer the one the save opened.
    bool changed = false;
    bool copy_left = false;
    // An in-place write went whole into the file the save held open, which meanwhile lost the
    // name to another program's file: renamed away to `elsewhere` (in the same folder), or,
    // with `elsewhere` empty, removed. The file at the name is not Orbelin's.
    bool moved = false;
    std::string elsewhere;
};

// A file's new content, made as it is written: `write_to` writes all `size` bytes at the file's
// position, and returns 0 or the errno of the failure. It may be
// called twice, when the first attempt's file cannot be put in place.
struct NewContent {
    std::uint64_t size = 0;
    std::function<int(int fd)> write_to;
    // A file that holds exactly this content already, whole and on disk (a version written
    // back): where it lies on the data file's file system with the same permission bits and
    // owner, the save gives it the name instead of writing the bytes again.
    std::string same_bytes_in; // its path; empty when there is none
};

// Writes the new content to a new file beside the file saved (beside the file a symbolic link
// points to, keeping the link), and renames it over that file (replace_file), keeping its mode
// and, where the saver may give it away (root), its owner. Refuses anything but a regular file,
// never replacing a FIFO or a device. A file the saver may not write is not replaced behind its
// back: like a folder that takes no new file, or a file that cannot be renamed over (a file
// mounted on its own), it sends the save to write_in_place, which reports why not. Every step is
// relative to the save's open folder; the rename happens only while the file that open_save_target
// found still stands at the name, stamp and all (else `changed`, and nothing is written).
// `written`, when given, is set to the file as written (its stamp for the next save).
// `versions`, when given, is told right before the file is renamed away or overwritten, and
// again when it was not replaced after all.
std::optional<WriteFailure> write_file_safely(const SaveTarget& save, const NewContent& content,
                                              platform::FileInfo* written = nullptr,
                                              VersionKeeper* versions = nullptr);
std::optional<WriteFailure> write_file_safely(const SaveTarget& save, std::string_view bytes);

// The fallback: overwrites the file itself, without truncating it first. First a complete copy
// of the old content is kept elsewhere (keep_save_copy), and removed once the new content is on
// disk; without one nothing is written. Space is reserved before the old content is touched,
// and when the write still fails, for whatever reason, the old content is written back. As it
// starts, and again right before its first byte, the name must still lead to the file held open,
// with the stamp it had when it was opened (else `changed`, and nothing is written); after the
// write, a name that has moved on meanwhile is reported (`moved`).
std::optional<WriteFailure> write_in_place(const SaveTarget& save, const NewContent& content,
                                           platform::FileInfo* written = nullptr,
                                           VersionKeeper* versions = nullptr);
std::optional<WriteFailure> write_in_place(const SaveTarget& save, std::string_view bytes);

} // namespace orbelin
