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
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// At most `max` bytes, without splitting a UTF-8 character.
std::string cut(std::string_view text, std::size_t max)
{
    std::size_t end = std::min(max, text.size());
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
std::variant<CopyMade, std::vector<std::pair<const Place*, int>>>
keep(const std::vector<Place>& places, NewFile file, unsigned mode, int max)
{
    std::vector<std::pair<const Place*, int>> failures;
    for (const Place& place : places) {
        int error = place.beside ? 0 : platform::make_folders(place.folder, 0700);
        if (!error) {
            file.folder = place.folder;
            file.name = place.name;
            file.mode = place.beside ? mode : 0600;
            Written written = add_file(file, max);
            // A copy whose folder entry may not be on disk is not relied on.
            if (!written.error && written.folder_error)
                (void)platform::remove_file(written.path);
            if (!(error = written.error ? written.error : written.folder_error))
                return CopyMade{std::move(written.path), place.folder};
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
    places.push_back({platform::folder_of(path), platform::name_of(path) + std::string(suffix), true});
    if (std::string state = platform::state_folder(); !state.empty())
        places.push_back({std::move(state),
                          cut(platform::name_of(absolute), kMaxNamePart) + "-" + path_hash(absolute)
                              + std::string(suffix),
                          false});
    return places;
}

SaveTarget save_target(const std::string& path)
{
    const std::string target = platform::link_target(path), absolute = platform::absolute_path(path);
    return {path, target, platform::folder_of(target), platform::name_of(target),
            places_for(path, absolute, kBackup), places_for(absolute, absolute, kSaveCopy)};
}

std::variant<CopyMade, CopyFailed> keep_backup(const SaveTarget& save)
{
    int error = 0;
    platform::File source = platform::open_file(save.path, platform::Access::Read, error);
    platform::FileInfo info;
    if (error || (error = platform::info_of(source, info)))
        return CopyFailed{system_error_text(error)};
    if (info.kind != platform::Kind::Regular)
        return CopyFailed{"het is geen gewoon bestand"};

    NewFile file;
    file.fill = [&source](const platform::File& copy) {
        char buffer[64 * 1024];
        std::uint64_t at = 0;
        for (;;) {
            std::size_t got = 0;
            if (int failed = platform::read_at(source.fd(), buffer, sizeof buffer, at, got))
                return failed;
            if (got == 0)
                return 0;
            if (int failed = platform::write_all(copy, {buffer, got}))
                return failed;
            at += got;
        }
    };
    auto kept = keep(save.backups, std::move(file), info.mode, kMaxBackups);
    if (auto* made = std::get_if<CopyMade>(&kept))
        return std::move(*made);
    std::string failed;
    for (const auto& [place, cause] : std::get<1>(kept))
        failed += (failed.empty() ? "" : "; ")
                  + (place->beside ? std::string("naast het bestand") : "in " + place->folder) + ": "
                  + cause_of(cause);
    return CopyFailed{failed.empty() ? system_error_text(ENOENT) : failed};
}

std::variant<CopyMade, CopyFailed> keep_save_copy(const SaveTarget& save, std::string_view old,
                                                  unsigned mode)
{
    NewFile file;
    file.fill = [old](const platform::File& copy) { return platform::write_all(copy, old); };
    auto kept = keep(save.copies, std::move(file), mode, kMaxCopies);
    if (auto* made = std::get_if<CopyMade>(&kept))
        return std::move(*made);
    const auto& failures = std::get<1>(kept);
    return CopyFailed{system_error_text(failures.empty() ? ENOENT : failures.back().second)};
}

void remove_save_copy(const CopyMade& copy)
{
    if (platform::remove_file(copy.path) == 0)
        (void)platform::sync_folder(copy.folder); // else the next start would report a finished save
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
            const std::string_view rest = std::string_view(entry).substr(std::min(entry.size(), place.name.size()));
            const bool numbered = rest.size() > 1 && rest[0] == '.'
                                  && std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
            platform::FileInfo info;
            const std::string name = place.folder + "/" + entry;
            if (entry.compare(0, place.name.size(), place.name) == 0 && (rest.empty() || numbered)
                && platform::link_info_of(name, info) == 0 && info.kind == platform::Kind::Regular)
                here.push_back(name);
        }
        // The copy without a number first, then by number.
        std::sort(here.begin(), here.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        copies.insert(copies.end(), here.begin(), here.end());
    }
    return copies;
}

void remove_left_temporaries(const SaveTarget& save)
{
    for (const std::vector<Place>* places : {&save.backups, &save.copies})
        for (const Place& place : *places)
            remove_temporaries(place.folder, {place.name});
    remove_temporaries(save.folder, {save.name});
}

} // namespace orbelin
