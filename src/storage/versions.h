// Every version of data.js that a save replaced, kept in the user's state folder so that any
// change can be taken back: "<state>/versies/<name>-<16 hex digits of its absolute path>/",
// one file a version, named by the moment it was replaced in UTC
// ("2026-12-18_06-50-05.123456Z.js", ".1", ".2" after it for two in one microsecond).
//
// A version costs a save next to nothing: the file a save renames away holds the old content
// already, so it gets a second name in the versions folder (a hard link) right before the
// rename. Where that cannot be (another file system, no hard links, an in-place save that
// overwrites the file itself), the old content is copied, as every file Orbelin writes: whole
// and on disk before it takes its name. A version that cannot be kept never stops the save.
//
// Kept: the newest 100 and every version of the last 30 days, within 1 GB or a tenth of the
// free space, whichever is smaller; beyond that the oldest go first, never the newest.
#pragma once

#include "kept_copies.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbelin {

struct Version {
    std::string path;
    std::int64_t replaced_at_us = 0; // microseconds since 1970, UTC
    std::uint64_t size = 0;
};

// The versions folder of the data file whose absolute, resolved path is `target`; empty when
// there is no state folder.
std::string versions_folder(const std::string& target);
// The versions of that file, newest first.
std::vector<Version> list_versions(const std::string& target);

struct KeepLimits {
    std::size_t newest = 100;
    std::int64_t recent_us = 30LL * 24 * 3600 * 1000000;
    std::uint64_t bytes = 1ULL << 30;
    std::uint64_t free_share = 10; // at most 1/free_share of the free space
};
// Removes the versions the limits do not keep, oldest first, never the newest nor `keep`.
void prune_versions(const std::string& target, std::int64_t now_us, const KeepLimits& limits = {},
                    const std::string& keep = {});

// The content one save replaces, kept as a version. Told by the save right before the file is
// replaced, and told again when it was not replaced after all.
class VersionKeeper {
public:
    explicit VersionKeeper(const SaveTarget& save);
    VersionKeeper(const VersionKeeper&) = delete;
    VersionKeeper& operator=(const VersionKeeper&) = delete;

    // The file at the name (save.file) is about to be renamed away, whole. Never throws: a
    // version that cannot be kept, for whatever reason, is a problem() and no more.
    void before_rename();
    // A swap of names took it out: `taken_out` in the file's folder holds it now, whole, and is
    // moved into the versions folder (copied where it lies on another file system). Never throws.
    void after_swap(const char* taken_out);
    // It is about to be overwritten in place; `old` is everything it held. Never throws.
    void before_overwrite(std::string_view old);
    // The save did not replace it: what was kept goes.
    void not_replaced();
    // The save is done: older versions beyond the limits go, never `keep` (a path).
    void saved(const std::string& keep = {});

    // Where the replaced content is kept; empty when it is not.
    const std::string& kept() const { return kept_; }
    // Why it could not be kept, in Dutch; empty when it was, or when nothing was replaced.
    std::string problem() const;

private:
    void keep_renamed();
    void keep_taken_out(const char* taken_out);
    void keep_copy(std::string_view old);
    // Writes a copy through `fill` as the version, whole and on disk before it is named.
    void write_copy(std::function<int(const platform::File&)> fill);
    bool open_folder();
    bool name_link();

    const SaveTarget& save_;
    std::string folder_path_;
    platform::Folder folder_;
    std::string name_;
    std::string kept_;
    std::string problem_;
    bool no_memory_ = false;
};

} // namespace orbelin
