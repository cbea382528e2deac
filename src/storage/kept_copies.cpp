/*
 * Picks where copies of a saved file go, writes them, and finds or removes them again.
 * open_save_target comes first: it resolves the path, opens the file and fills the place lists
 * that keep_backup, keep_save_copy and remove_left_temporaries read. Both keepers hand a fill
 * function to keep, which tries the places in order and goes on to the next after an error. The
 * CopyMade they return may point at the folder held in the SaveTarget, so the SaveTarget must stay
 * alive and in place until remove_save_copy is done.
 */
#include "kept_copies.h"

#include "system_error_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace orbelin {

namespace {

// FNV-1a: only to tell apart files of the same name in different folders.
std::string path_hash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char hex[17];
    // Zero-padded to 16 digits, which with the closing null fill the 17 bytes.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// At most `max` bytes, without splitting a UTF-8 character.
std::string cut(std::string_view text, std::size_t max)
{
    std::size_t end = std::min(max, text.size());
    // Steps back while the first byte left out continues a character. With max 2, "aé" (61 C3 A9)
    // would be cut before A9, so end drops to 1 and "a" remains.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return std::string(text.substr(0, end));
}

constexpr std::string_view kBackup = ".bak";
constexpr std::string_view kSaveCopy = ".opslagkopie";
// Numbers past which something is clearly wrong with the folder.
constexpr int kMaxBackups = 100000;
constexpr int kMaxCopies = 1000;

std::string cause_of(int error)
{
    return error == EEXIST ? std::string("er zijn al te veel reservekopieën") : system_error_text(error);
}

// Writes the copy in the first place that takes it: the copy, or the errno in each place tried.
// Beside the file it goes into the file's open folder.
std::variant<CopyMade, std::vector<std::pair<const Place*, int>>>
keep(const std::vector<Place>& places, const platform::Folder& beside, NewFile file, unsigned mode, int max)
{
    // Points into `places`, so that vector must outlive the result; both callers pass one held in
    // their SaveTarget.
    std::vector<std::pair<const Place*, int>> failures;
    failures.reserve(places.size());
    for (const Place& place : places) {
        // The file's own folder is already open; only the state folder may have to be made,
        // private to the user.
        int error = place.beside ? 0 : platform::make_folders(place.folder, 0700);
        if (!error) {
            file.folder = place.folder;
            file.name = place.name;
            file.mode = place.beside ? mode : 0600;
            file.at = place.beside ? &beside : nullptr;
            // All it holds is made before the copy has its name: once named, nothing may fail.
            CopyMade made{{}, {}, file.at, place.beside ? std::string() : place.folder};
            // Room for the number add_file may append, so that the assign below needs no
            // allocation: ".100000" takes 7 of the 12 extra bytes.
            made.name.reserve(place.name.size() + 12);
            Written written = add_file(file, max);
            if (!written.error) {
                // The part after the last separator, number included: "/a/x.bak.1" gives
                // "x.bak.1". It must be taken before the path is moved away on the next line.
                made.name.assign(std::find_if(written.path.rbegin(), written.path.rend(), platform::is_separator).base(),
                                 written.path.end());
                made.path = std::move(written.path);
                // A copy whose folder entry may not be on disk is not relied on.
                if (written.folder_error) {
                    (void)remove_save_copy(made);
                    error = written.folder_error;
                } else {
                    return made;
                }
            } else {
                error = written.error;
            }
        }
        failures.emplace_back(&place, error);
    }
    return failures;
}

} // namespace

std::vector<Place> places_for(const std::string& path, const std::string& absolute, std::string_view suffix)
{
    // The readable part of a name in the state folder, kept well below the longest name.
    constexpr std::size_t kMaxNamePart = 100;
    std::vector<Place> places;
    // The place beside the file stays first, because keep tries them in order, and the state
    // folder last, because remove_left_temporaries takes it from the back.
    places.push_back({platform::folder_of(path), platform::name_of(path) + std::string(suffix), true});
    if (std::string state = platform::state_folder(); !state.empty())
        places.push_back({std::move(state),
                          cut(platform::name_of(absolute), kMaxNamePart) + "-" + path_hash(absolute)
                              + std::string(suffix),
                          false});
    return places;
}

int open_save_target(const std::string& path, SaveTarget& save)
{
    save.path = path;
    if (int error = resolve_path(path, save.pinned))
        return error;
    const PinnedPath& pinned = save.pinned;
    save.target = platform::joined_path(pinned.folder_path, pinned.name);
    save.backups = places_for(save.target, save.target, kBackup);
    save.copies = places_for(save.target, save.target, kSaveCopy);
    // Opened relative to the pinned folder, so a folder moved or replaced on the path after
    // resolving does not change which file this is.
    int error = 0;
    save.file = platform::open_file_at(pinned.folder, pinned.name.c_str(), platform::Access::ReadWrite, error);
    // Recorded before the second open below overwrites `error`: write_error keeps the reason the
    // file cannot be written, even when reading it succeeds.
    save.writable = !error;
    save.write_error = error;
    // These errors refuse writing but may still allow reading, which is enough to make a backup
    // from.
    if (error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY || error == EISDIR)
        save.file = platform::open_file_at(pinned.folder, pinned.name.c_str(), platform::Access::Read, error);
    // No file yet is not a failure: the save may create it. The places are already filled in by
    // now.
    if (error == ENOENT) {
        save.info = platform::FileInfo{};
        return 0;
    }
    if (error)
        return error;
    return platform::info_of(save.file, save.info);
}

SaveTarget save_target(const std::string& path)
{
    SaveTarget save;
    (void)open_save_target(path, save);
    return save;
}

int copy_content(const platform::File& from, const platform::File& to)
{
    char buffer[64 * 1024];
    // Reads by offset from 0 and not from the file's position, so a second place tried after a
    // failed first one still gets the whole content.
    std::uint64_t at = 0;
    for (;;) {
        std::size_t got = 0;
        if (int failed = platform::read_at(from.fd(), buffer, sizeof buffer, at, got))
            return failed;
        if (got == 0)
            return 0;
        if (int failed = platform::write_all(to, {buffer, got}))
            return failed;
        at += got;
    }
}

std::variant<CopyMade, CopyFailed> keep_backup(const SaveTarget& save)
{
    // Also stops here when there is no file at all, since its kind is then Missing.
    if (save.info.kind != platform::Kind::Regular)
        return CopyFailed{"het is geen gewoon bestand"};
    NewFile file;
    file.fill = [&save](const platform::File& copy) { return copy_content(save.file, copy); };
    auto kept = keep(save.backups, save.pinned.folder, std::move(file), save.info.mode, kMaxBackups);
    if (auto* made = std::get_if<CopyMade>(&kept))
        return std::move(*made);
    std::string failed;
    for (const auto& [place, cause] : std::get<1>(kept))
        failed += (failed.empty() ? "" : "; ")
                  + (place->beside ? std::string("naast het bestand") : "in " + place->folder) + ": "
                  + cause_of(cause);
    // No failures and no copy means there was no place to try.
    return CopyFailed{failed.empty() ? system_error_text(ENOENT) : failed};
}

std::variant<CopyMade, CopyFailed> keep_save_copy(const SaveTarget& save, std::string_view old,
                                                  unsigned mode)
{
    NewFile file;
    file.fill = [old](const platform::File& copy) { return platform::write_all(copy, old); };
    auto kept = keep(save.copies, save.pinned.folder, std::move(file), mode, kMaxCopies);
    if (auto* made = std::get_if<CopyMade>(&kept))
        return std::move(*made);
    const auto& failures = std::get<1>(kept);
    // Names only the error of the last place tried, unlike keep_backup, which lists them all. The
    // list is empty when there were no places, as after a path that did not resolve.
    return CopyFailed{system_error_text(failures.empty() ? ENOENT : failures.back().second)};
}

int remove_save_copy(const CopyMade& copy)
{
    // Flushed, or the next start would report a finished save.
    if (copy.at) {
        // Goes through the open folder, so it still finds the copy when that folder has been
        // renamed meanwhile. The folder is flushed only if the removal worked.
        const int error = platform::remove_at(*copy.at, copy.name.c_str());
        return error ? error : platform::sync_folder(*copy.at);
    }
    const int error = platform::remove_file(copy.path);
    return error ? error : platform::sync_folder(copy.folder);
}

std::vector<std::string> left_save_copies(const std::string& path)
{
    std::vector<std::string> copies;
    const std::string absolute = platform::absolute_path(path);
    for (const Place& place : places_for(absolute, absolute, kSaveCopy)) {
        std::vector<std::string> entries;
        (void)platform::list_folder(place.folder, entries);
        std::vector<std::string> here;
        for (const std::string& entry : entries) {
            // What follows the place's name. For "data.js.opslagkopie.12" it is ".12", which
            // counts as numbered; ".x" or a lone "." does not. The min keeps substr from throwing
            // on an entry shorter than the name.
            const std::string_view rest = std::string_view(entry).substr(std::min(entry.size(), place.name.size()));
            const bool numbered = rest.size() > 1 && rest[0] == '.'
                                  && std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
            platform::FileInfo info;
            const std::string name = platform::joined_path(place.folder, entry);
            if (entry.compare(0, place.name.size(), place.name) == 0 && (rest.empty() || numbered)
                && platform::link_info_of(name, info) == 0 && info.kind == platform::Kind::Regular)
                here.push_back(name);
        }
        // The copy without a number first, then by number.
        std::sort(here.begin(), here.end(), [](const std::string& a, const std::string& b) {
            // Shorter names first puts ".2" before ".10", which plain text order would reverse.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        copies.insert(copies.end(), here.begin(), here.end());
    }
    return copies;
}

void remove_left_temporaries(const SaveTarget& save)
{
    // The file's own name is included, next to those of its copies, so that temporaries made for
    // the save itself are found too.
    std::vector<std::string> beside{save.pinned.name};
    std::vector<std::string> in_state;
    for (const std::vector<Place>* places : {&save.backups, &save.copies})
        for (const Place& place : *places)
            (place.beside ? beside : in_state).push_back(place.name);
    remove_temporaries(save.pinned.folder, beside);
    // More than one place means places_for found a state folder, and then it is the last. If it
    // cannot be opened, as when no copy was ever put there, it is skipped.
    if (save.copies.size() > 1 && !in_state.empty()) {
        int error = 0;
        const platform::Folder state = platform::open_folder(save.copies.back().folder, error);
        if (!error)
            remove_temporaries(state, in_state);
    }
}

} // namespace orbelin
