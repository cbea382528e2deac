/*
 * Keeps the content a save replaces as a dated file in a folder per data file, and lists and
 * prunes those files. Depending on how the save replaces the file, the old content gets there by a
 * hard link, a rename or a written copy. Success sets kept_, which makes later calls return at
 * once; failure leaves a text in problem_ or sets no_memory_. A save that did not go through
 * withdraws its version, and one that did prunes the older ones. The file name carries the moment,
 * so listing never opens a version's content.
 */
#include "versions.h"

#include "clock.h"
#include "durable_file.h"
#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <new>

namespace orbelin {

namespace {

constexpr std::string_view kFolder = "versies";
constexpr std::string_view kExtension = ".js";
constexpr int kMaxRepeats = 100; // versions within one microsecond, far more than happen
// "2026-12-18_06-50-05.123456Z"
constexpr std::size_t kStampLength = 27;

// Writes the moment in UTC with fixed-width fields, so that sorting names sorts by time. Rounding
// down to the day, rather than towards zero, keeps the time of day from going negative before
// 1970. Moment 0 gives "1970-01-01_00-00-00.000000Z.js".
std::string stamp_name(std::int64_t us)
{
    using namespace std::chrono;
    const sys_time<microseconds> at{microseconds(us)};
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<microseconds> time{at - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u_%02d-%02d-%02d.%06lldZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<long long>(time.subseconds().count()));
    return std::string(text) + std::string(kExtension);
}

// from_chars stops without an error at the first character it cannot use, so its end is checked
// too: "1x" with a count of 2 reads as 1 but is refused.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    const char* begin = text.data() + at;
    auto [end, error] = std::from_chars(begin, begin + count, value);
    return error == std::errc() && end == begin + count;
}

// The moment a version's name gives, or nullopt for a name that is no version's.
std::optional<std::int64_t> stamp_of_name(std::string_view name)
{
    // Past this check the name has at least 27 + 3 = 30 characters, so the fixed positions read
    // below exist.
    if (name.size() < kStampLength + kExtension.size() || name.substr(kStampLength, kExtension.size()) != kExtension)
        return std::nullopt;
    // What follows the extension must be empty or a repeat number: ".12" passes, "." and ".1a" do
    // not.
    const std::string_view rest = name.substr(kStampLength + kExtension.size());
    if (!rest.empty() && (rest.size() < 2 || rest[0] != '.'
                          || !std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return std::nullopt;
    int y, mo, d, h, mi, s, us;
    if (!digits(name, 0, 4, y) || name[4] != '-' || !digits(name, 5, 2, mo) || name[7] != '-'
        || !digits(name, 8, 2, d) || name[10] != '_' || !digits(name, 11, 2, h) || name[13] != '-'
        || !digits(name, 14, 2, mi) || name[16] != '-' || !digits(name, 17, 2, s) || name[19] != '.'
        || !digits(name, 20, 6, us) || name[26] != 'Z')
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Refuses dates the calendar lacks, such as 31 February, before they are turned into a day
    // count.
    if (!ymd.ok())
        return std::nullopt;
    // Inverse of stamp_name: "1970-01-02_00-00-01.000005Z" is 86401 seconds and 5 microseconds, so
    // 86401000005.
    const auto at = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s) + microseconds(us);
    return duration_cast<microseconds>(at.time_since_epoch()).count();
}

// The versions in `folder`, oldest first (a repeat within one microsecond after its first).
std::vector<Version> versions_in(const std::string& folder)
{
    std::vector<Version> versions;
    std::vector<std::string> names;
    // A folder that cannot be listed counts as one without versions; callers cannot tell the two
    // apart.
    if (folder.empty() || platform::list_folder(folder, names) != 0)
        return versions;
    // For one stamp the shorter name goes first, which puts ".js" before ".js.2" and ".js.2"
    // before ".js.10"; plain text order would put ".10" before ".2".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() && a.compare(0, kStampLength, b, 0, kStampLength) == 0 ? a.size() < b.size()
                                                                                            : a < b;
    });
    // A fitting name is not enough: it must also be a regular file. One that vanished since the
    // listing is passed over.
    for (const std::string& name : names) {
        const auto at = stamp_of_name(name);
        platform::FileInfo info;
        const std::string path = platform::joined_path(folder, name);
        if (at && platform::link_info_of(path, info) == 0 && info.kind == platform::Kind::Regular)
            versions.push_back({path, *at, info.size});
    }
    return versions;
}

std::string cause_of(int error)
{
    // EEXIST means here that the names for this moment ran out; system_error_text has no wording
    // of its own for it.
    return error == EEXIST ? std::string("er zijn al te veel versies van hetzelfde moment") : system_error_text(error);
}

} // namespace

std::string versions_folder(const std::string& target)
{
    // The second place supplies both the parent folder and the name, which here becomes a folder
    // under "versies". Without a second place the result is empty, which versions_in reads as no
    // versions and open_folder reports as a problem.
    const std::vector<Place> places = places_for(target, target, "");
    if (places.size() < 2)
        return {};
    return platform::joined_path(platform::joined_path(places[1].folder, kFolder), places[1].name);
}

std::vector<Version> list_versions(const std::string& target)
{
    std::vector<Version> versions = versions_in(versions_folder(target));
    std::reverse(versions.begin(), versions.end());
    return versions;
}

namespace {

} // namespace

// Removes from the oldest on while a version is beyond both the count and the age limit, or while
// the total is over the byte bound. With limits.newest at 3 and five versions, all too old but
// within the bound, two go: then `left` is 3 and the loop ends.
void prune_versions(const std::string& target, std::int64_t now_us, const KeepLimits& limits,
                    const std::string& keep)
{
    const std::string folder = versions_folder(target);
    // A copy that a killed or failed save left under its temporary name goes too.
    int error = 0;
    const platform::Folder opened = platform::open_folder(folder, error);
    if (!error)
        remove_temporaries(opened, {});
    const std::vector<Version> versions = versions_in(folder);
    std::uint64_t bound = limits.bytes;
    std::uint64_t free = 0;
    // With free_share at 10 and 50 MB free, the bound is at most 5 MB. free_share must not be
    // zero. When the free space cannot be read, limits.bytes alone decides.
    if (platform::free_space(folder, free) == 0)
        bound = std::min(bound, free / limits.free_share);
    std::uint64_t total = 0;
    for (const Version& version : versions)
        total += version.size;
    std::size_t left = versions.size();
    // Oldest first; the newest stays whatever its size.
    for (std::size_t i = 0; i + 1 < versions.size(); ++i) {
        const Version& version = versions[i];
        const bool beyond_rule = left > limits.newest && now_us - version.replaced_at_us > limits.recent_us;
        // Stopping is enough: later versions are no older, and neither `left` nor `total` has
        // grown.
        if (!beyond_rule && total <= bound)
            break;
        // The spared version still counts in `total` and `left`, so a newer one may go in its
        // stead.
        if (version.path == keep)
            continue;
        // Ends here rather than removing newer versions while an older one stays.
        if (platform::remove_file(version.path) != 0)
            break;
        total -= version.size;
        --left;
    }
}

VersionKeeper::VersionKeeper(const SaveTarget& save) : save_(save) {}

// Prepares folder_path_, folder_ and name_, which the ways of keeping below rely on, or sets
// problem_ and returns false.
bool VersionKeeper::open_folder()
{
    folder_path_ = versions_folder(save_.target);
    if (folder_path_.empty()) {
        problem_ = "er is geen map om ze in te bewaren (geen thuismap gevonden)";
        return false;
    }
    int error = platform::make_folders(folder_path_, 0700);
    if (!error)
        folder_ = platform::open_folder(folder_path_, error);
    if (error) {
        problem_ = folder_path_ + ": " + system_error_text(error);
        return false;
    }
    name_ = stamp_name(platform::now_microseconds());
    return true;
}

// A second name for the file about to be renamed away: true when it has one.
bool VersionKeeper::name_link()
{
    // What another program wrote there may not be on disk yet; the version must be.
    (void)platform::sync(save_.file.fd());
    // A taken name leads to the next, from the bare name up to ".100"; nothing is overwritten.
    for (int n = 0; n <= kMaxRepeats; ++n) {
        const std::string name = n == 0 ? name_ : name_ + "." + std::to_string(n);
        const int error = platform::link_into(save_.pinned.folder, save_.pinned.name.c_str(), folder_, name.c_str());
        if (error == EEXIST)
            continue;
        // problem_ stays empty, which tells keep_renamed to try a copy instead.
        if (error)
            return false;
        // The name was looked up again: it must have led to the file this save judged.
        platform::FileInfo linked;
        if (platform::info_at(folder_, name.c_str(), linked) != 0 || linked.device != save_.info.device
            || linked.inode != save_.info.inode) {
            (void)platform::remove_at(folder_, name.c_str());
            // Also without a problem: the copy is then made from the file held open, not by name.
            return false;
        }
        // Unlike the failures above, this one sets problem_, so no copy is tried in the same
        // folder.
        if (const int synced = platform::sync_folder(folder_)) {
            (void)platform::remove_at(folder_, name.c_str());
            problem_ = folder_path_ + ": " + system_error_text(synced);
            return false;
        }
        kept_ = platform::joined_path(folder_path_, name);
        return true;
    }
    return false;
}

// Must run while the old name still leads to the old file, since the link is made through that
// name. Lack of memory becomes a flag and does not reach the caller as an exception.
void VersionKeeper::before_rename()
{
    try {
        keep_renamed();
    } catch (const std::bad_alloc&) {
        not_replaced();
        no_memory_ = true;
    }
}

// `taken_out` is the name, in the pinned folder, under which the old file stands after the swap.
// That name is no longer needed, so the file can be moved rather than linked.
void VersionKeeper::after_swap(const char* taken_out)
{
    try {
        keep_taken_out(taken_out);
    } catch (const std::bad_alloc&) {
        not_replaced();
        no_memory_ = true;
    }
}

void VersionKeeper::keep_taken_out(const char* taken_out)
{
    if (!kept_.empty() || !open_folder())
        return;
    // What another program wrote there may not be on disk yet; the version must be.
    (void)platform::sync(save_.file.fd());
    for (int n = 0; n <= kMaxRepeats; ++n) {
        const std::string name = n == 0 ? name_ : name_ + "." + std::to_string(n);
        const int error = platform::rename_into(save_.pinned.folder, taken_out, folder_, name.c_str());
        if (error == EEXIST)
            continue;
        // Leaves the loop for the copy below, as running out of names does.
        if (error)
            break;
        if (const int synced = platform::sync_folder(folder_)) {
            problem_ = folder_path_ + ": " + system_error_text(synced);
            (void)platform::remove_at(folder_, name.c_str());
            return;
        }
        kept_ = platform::joined_path(folder_path_, name);
        return;
    }
    // Another file system: the file taken out, still held open, is copied.
    write_copy([this](const platform::File& copy) { return copy_content(save_.file, copy); });
}

// Takes the bytes from memory: a hard link would share the file about to be overwritten and change
// along with it.
void VersionKeeper::before_overwrite(std::string_view old)
{
    try {
        keep_copy(old);
    } catch (const std::bad_alloc&) {
        not_replaced();
        no_memory_ = true;
    }
}

void VersionKeeper::keep_renamed()
{
    if (!kept_.empty() || !open_folder())
        return;
    if (name_link() || !problem_.empty())
        return;
    // Another file system, or none with hard links: the content is copied.
    write_copy([this](const platform::File& copy) { return copy_content(save_.file, copy); });
}

void VersionKeeper::keep_copy(std::string_view old)
{
    if (!kept_.empty() || !open_folder())
        return;
    write_copy([old](const platform::File& copy) { return platform::write_all(copy, old); });
}

// Needs open_folder to have succeeded, because the new file is placed through folder_. `fill`
// writes the content and returns 0 or an error number.
void VersionKeeper::write_copy(std::function<int(const platform::File&)> fill)
{
    NewFile file;
    file.folder = folder_path_;
    file.name = name_;
    file.mode = 0600;
    file.at = &folder_;
    file.fill = std::move(fill);
    Written written = add_file(file, kMaxRepeats);
    // With just folder_error set, the file already has its name but the folder's entry may not
    // last, so it is removed and not counted as kept.
    if (written.error || written.folder_error) {
        if (!written.error)
            (void)platform::remove_file(written.path);
        problem_ = folder_path_ + ": " + cause_of(written.error ? written.error : written.folder_error);
        return;
    }
    kept_ = std::move(written.path);
}

std::string VersionKeeper::problem() const
{
    // Made here and not in the catch blocks, where building a text could throw again.
    return no_memory_ ? std::string("er is niet genoeg geheugen vrij") : problem_;
}

// Withdraws the version when the file was not replaced after all; otherwise the list would show
// the current content as an earlier one. kept_ is emptied even if the removal fails.
void VersionKeeper::not_replaced()
{
    if (kept_.empty())
        return;
    if (platform::remove_file(kept_) == 0)
        (void)platform::sync_folder(folder_);
    kept_.clear();
}

void VersionKeeper::saved(const std::string& keep)
{
    // Prunes only after this save added a version, under the default limits; `keep` is the path
    // that pruning must spare.
    if (!kept_.empty())
        prune_versions(save_.target, platform::now_microseconds(), {}, keep);
}

} // namespace orbelin
