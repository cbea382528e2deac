#include "data_file.h"

#include "byte_count_text.h"
#include "file_name.h"
#include "kept_copies.h"
#include "read_file_bytes.h"
#include "system_error_text.h"
#include "two_part_parse.h"
#include "utf8.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

namespace orbelin {

namespace {

struct Loaded {
    LoadResult result;
    // The file as its bytes were read, when they were read whole (also when they were then
    // found unusable); otherwise the caller looks at the file afresh.
    std::optional<FileStamp> read_stamp;
};

Message error_box(std::string title, std::string text)
{
    return Message{Message::Kind::Error, std::move(title), std::move(text)};
}

std::optional<Message> interrupted_save_notice(const std::string& path)
{
    std::vector<std::string> copies = left_save_copies(path);
    if (copies.empty())
        return std::nullopt;
    std::string list;
    for (const std::string& copy : copies)
        list += "\n" + copy;
    return Message{
        Message::Kind::Warning, "Opslaan onderbroken",
        "Het opslaan van " + path + " is eerder onderbroken terwijl het bestand werd overschreven. "
        "De volledige inhoud van daarvoor is bewaard in:\n" + list + "\n\nKijk na of " + path
            + " volledig is; zo niet, zet die kopie dan terug. Orbelin verwijdert de kopie niet zelf; "
              "zolang zij bestaat, wordt dit bij het starten gemeld."};
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skip_space(std::string_view text)
{
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    return text;
}

// Takes `word` after any white space; false when it is not there.
bool take(std::string_view& text, std::string_view word)
{
    text = skip_space(text);
    if (text.substr(0, word.size()) != word)
        return false;
    text.remove_prefix(word.size());
    return true;
}

// Whether the text before and after the array is the frame a save writes, or less of it:
// "const dashboardData = " and ";", give or take white space, line ends and the semicolon,
// which carry nothing. Anything else, even a byte-order mark, would be lost without a word.
bool only_the_frame(std::string_view before, std::string_view after)
{
    before = skip_space(before);
    if (!before.empty()) {
        if (!take(before, "const") || before.empty() || !is_space(before.front())
            || !take(before, "dashboardData") || !take(before, "=") || !skip_space(before).empty())
            return false;
    }
    after = skip_space(after);
    if (!after.empty() && after.front() == ';')
        after.remove_prefix(1);
    return skip_space(after).empty();
}

// The editor is built to hold a data file in at most three times its size (its bytes, the
// model read from them, and the views); a file for which that much memory is not left is
// refused before anything is read, rather than failing half-way or being killed.
constexpr std::uint64_t kMemoryPerFileByte = 3;

// The versions a file's saves add before the old ones beyond the limits go: so many, or so many
// bytes (a sixteenth of the 1 GB bound), whichever comes first.
constexpr int kVersionsPerPrune = 16;
constexpr std::uint64_t kBytesPerPrune = 64ULL << 20;

Message no_memory_to_read(const std::string& path)
{
    return error_box("Fout", "Er is niet genoeg geheugen vrij om " + path + " in te lezen.");
}

// `why` is a place in the file or a cause, or empty.
std::string unusable_line(const std::string& path, const std::string& why)
{
    return file_name_of(path) + " kon niet worden ingelezen" + (why.empty() ? "" : " (" + why + ")")
        + ": er wordt niets opgeslagen tot het bestand hersteld is.";
}

// The line and column, counted from 1 in characters as a text editor shows them, of the byte
// at `at`; the text before it is valid UTF-8.
std::string place_in(std::string_view text, std::size_t at)
{
    const std::string_view before = text.substr(0, at);
    const std::size_t line_start = before.rfind('\n') + 1; // 0 when there is none
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    return "regel " + std::to_string(line) + ", kolom "
        + std::to_string(utf8::count_chars(before.substr(line_start)) + 1);
}

Loaded load_bytes(const std::string& path, FileBytes file)
{
    Loaded out;
    if (file.status == FileBytes::Status::Read)
        out.read_stamp = file.stamp;
    if (file.status == FileBytes::Status::Missing) {
        out.result.missing = true;
        return out;
    }
    if (file.status == FileBytes::Status::TooLarge) {
        out.result.error = error_box(
            "Fout", path + " is te groot om in te lezen: het bestand is " + byte_count_text(file.size)
                        + ", en er is " + byte_count_text(file.headroom)
                        + " geheugen vrij, minder dan de drie keer de grootte van het bestand die "
                          "Orbelin ervoor nodig kan hebben.");
        out.result.unusable_line = unusable_line(path, "te groot voor het vrije geheugen");
        return out;
    }
    if (file.status == FileBytes::Status::NoMemory) {
        out.result.error = no_memory_to_read(path);
        out.result.unusable_line = unusable_line(path, "niet genoeg geheugen vrij");
        return out;
    }
    if (file.status == FileBytes::Status::Failed) {
        out.result.error = error_box("Fout", "Kan " + path + " niet lezen: " + file.failure + ".");
        out.result.unusable_line = unusable_line(path, file.failure);
        return out;
    }

    std::string_view text = file.bytes.view();
    if (auto bad = file.invalid_utf8) {
        out.result.error = error_box(
            "Fout", path + " is geen geldige UTF-8-tekst: de byte op positie " + std::to_string(*bad)
                        + " (geteld vanaf 0) hoort niet bij een geldig UTF-8-teken.");
        out.result.unusable_line =
            unusable_line(path, "geen UTF-8 op " + place_in(text, static_cast<std::size_t>(*bad)));
        return out;
    }
    const std::size_t begin = text.find('[');
    const std::size_t last = text.rfind(']');
    if (begin == std::string_view::npos || last == std::string_view::npos) {
        out.result.error =
            error_box("Fout", "Geen geldige data-array [...] gevonden in " + file_name_of(path));
        out.result.unusable_line = unusable_line(path, "geen data-array [...]");
        return out;
    }
    const std::size_t end = last + 1;
    out.result.text_outside_array = !only_the_frame(text.substr(0, begin), text.substr(end));
    out.result.zero_bytes_after_array = text.substr(end).find('\0') != std::string_view::npos;

    // The array text is a view into the document's own bytes, so strings can point into it.
    json::Document doc(std::move(file.bytes));
    // A "]" before the first "[" leaves an empty array text, which the parser rejects.
    std::string_view array(doc.source().data() + begin, end > begin ? end - begin : 0);
    if (auto fault = parse_data_array(doc, array)) {
        const std::string name = file_name_of(path);
        out.result.error = error_box("Fout in " + name, "Kan " + name + " niet inlezen vanwege een "
                                     "opmaakfout.\n\nDetails: " + fault->description);
        out.result.unusable_line = unusable_line(path, place_in(doc.source().view(), begin + fault->at));
        return out;
    }
    out.result.data = Dashboard(std::move(doc));
    return out;
}

// Reading with every allocation failure turned into the box for it; whatever was allocated
// goes with the unwinding. The file then counts as unusable, like one that could not be read.
// `read` gives the file's bytes.
template <class Read> Loaded load_from(const std::string& path, Read read)
{
    Loaded out;
    try {
        out = load_bytes(path, read());
        out.result.interrupted_save = interrupted_save_notice(path);
    } catch (const std::bad_alloc&) {
        out = Loaded{};
        out.result.error = no_memory_to_read(path);
        out.result.unusable_line = unusable_line(path, "niet genoeg geheugen vrij");
    }
    return out;
}

Message save_error(const std::string& path, const std::string& cause, const std::string& after)
{
    return error_box("Fout bij opslaan", "Kan " + path + " niet opslaan: " + cause + ".\n\n" + after);
}

std::string unchanged(const std::string& path)
{
    return path + " is niet gewijzigd.";
}

// What a save that failed half-way left: the old content, or a file that may be damaged and
// where its whole former content is.
std::string left_after(const std::string& path, bool damaged, const std::string& copy)
{
    std::string after = damaged ? "De vorige inhoud kon niet worden teruggezet; " + path + " kan beschadigd zijn."
                                : unchanged(path);
    if (!copy.empty())
        after += " De volledige vorige inhoud is bewaard in " + copy + ".";
    return after;
}

Message folder_not_synced(const std::string& path, int error)
{
    return Message{Message::Kind::Warning, "Fout bij opslaan",
                   path + " is opgeslagen, maar de map waarin het staat kon niet naar de schijf worden "
                          "geschreven (" + system_error_text(error) + "). Na een stroomstoring kan de "
                          "vorige inhoud terugkomen."};
}

Message copy_left(const std::string& path, const std::string& copy, int error)
{
    return Message{Message::Kind::Warning, "Fout bij opslaan",
                   path + " is opgeslagen, maar de kopie van de vorige inhoud, " + copy
                       + ", kon daarna niet worden verwijderd (" + system_error_text(error)
                       + "). Verwijder die kopie zelf; zolang zij bestaat, meldt Orbelin bij het starten "
                         "een onderbroken opslag."};
}

} // namespace

LoadResult read_data_file(const std::string& given)
{
    const std::string path = platform::with_native_separators(given);
    return std::move(load_from(path, [&] { return read_file_bytes(path, kMemoryPerFileByte); }).result);
}

// One separator in the path as messages name it, and in those joined to it.
DataFile::DataFile(std::string path) : path_(platform::with_native_separators(std::move(path))) {}

LoadResult DataFile::load()
{
    // The path is resolved once, and the file opened in the folder it leads to without
    // following a link there: what is read is what the stamp and the links describe.
    pinned_.reset();
    PinnedPath pinned;
    int unresolved = 0;
    platform::File file;
    int error = 0;
    // A link put at the name between the two steps is met by resolving again.
    for (int tries = 0; tries < 3; ++tries) {
        if ((unresolved = resolve_path(path_, pinned)))
            break;
        file = platform::open_file_at(pinned.folder, pinned.name.c_str(), platform::Access::Read, error);
        if (error != ELOOP)
            break;
    }
    Loaded loaded = load_from(path_, [&] {
        if (unresolved)
            return read_file_bytes(platform::File(), unresolved, kMemoryPerFileByte);
        return read_file_bytes(std::move(file), error, kMemoryPerFileByte);
    });
    seen_ = true;
    last_seen_ = loaded.read_stamp;
    if (!unresolved) {
        if (!last_seen_)
            last_seen_ = stamp_at(pinned);
        pinned_ = std::move(pinned);
    }
    zero_bytes_after_array_ = loaded.result.zero_bytes_after_array;
    keep_before_save_ = loaded.result.error            ? Keep::Unusable
                        : loaded.result.text_outside_array ? Keep::TextOutsideArray
                                                           : Keep::No;
    return std::move(loaded.result);
}

std::optional<FileStamp> DataFile::stamp_at(const PinnedPath& pinned)
{
    platform::FileInfo info;
    if (platform::info_at(pinned.folder, pinned.name.c_str(), info) != 0 || info.kind == platform::Kind::Missing)
        return std::nullopt;
    return stamp_of(info);
}

bool DataFile::changed_on_disk() const
{
    if (!seen_)
        return false;
    PinnedPath now;
    if (resolve_path(path_, now) != 0)
        return pinned_.has_value(); // it led somewhere, and leads nowhere now
    if (pinned_ && moved_since(*pinned_, now))
        return true;
    return stamp_at(now) != last_seen_;
}

SaveResult DataFile::save(const Dashboard& data)
{
    Progress progress;
    try {
        return save_text(data, progress);
    } catch (const std::bad_alloc&) {
        // Whatever was allocated went with the unwinding. Before the write a failure leaves
        // the file as it was (an uncommitted temporary file is removed); after it, the save
        // has happened and only the bookkeeping is missing.
        SaveResult result;
        result.ok = progress.written;
        if (!progress.written)
            result.error = save_error(path_, "er is niet genoeg geheugen vrij",
                                      left_after(path_, progress.damaged, progress.copy));
        return result;
    }
}

namespace {

SaveResult refused(SaveResult::Refusal why, Message error)
{
    SaveResult result;
    result.refused = why;
    result.error = std::move(error);
    return result;
}

} // namespace

SaveResult DataFile::save_text(const Dashboard& data, Progress& progress)
{
    // Measured before the file is touched, and refused when it would run away.
    const TextSize size = measure_data_file_text(data);
    if (auto too_large = refuse_text_size(data, size.total)) {
        SaveResult result;
        result.error = save_error(path_, *too_large, unchanged(path_));
        return result;
    }
    return write_text(NewContent{size.total, [&](int fd) { return write_data_file_text(data, size, fd, piece_); }, {}},
                      progress);
}

SaveResult DataFile::write_text(const NewContent& text, Progress& progress, bool over_unusable)
{
    SaveResult result;
    const auto changed = [&](const std::string& cause) {
        return refused(SaveResult::Refusal::ChangedOutside, save_error(path_, cause, unchanged(path_)));
    };
    const std::string changed_since = "het is buiten Orbelin om gewijzigd sinds Orbelin het las of opsloeg";

    // The one resolution of this save: every step below is relative to the folder it holds.
    SaveTarget target;
    if (const int error = open_save_target(path_, target)) {
        // A file that may not be opened, or that another program holds, has not changed for
        // that: the message says why.
        const bool not_opened = error == EACCES || error == EPERM || error == EBUSY || error == ETXTBSY;
        if (seen_ && last_seen_ && !not_opened)
            return changed(changed_since);
        if (error == ENOTDIR && !path_.empty() && platform::is_separator(path_.back()))
            return refused(SaveResult::Refusal::None,
                           save_error(path_, "een naam die op \"/\" eindigt, is die van een map en niet van een bestand",
                                      unchanged(path_)));
        result.error = save_error(path_, system_error_text(error), unchanged(path_));
        return result;
    }
    // The folder held since the load keeps its identity for as long as it is open, so a folder
    // of the same device and number is that folder.
    if (seen_ && pinned_) {
        if (auto moved = moved_since(*pinned_, target.pinned))
            return changed(*moved);
    }
    const platform::FileInfo& info = target.info;
    const bool exists = info.kind != platform::Kind::Missing;
    if (exists) {
        // One save of the file at a time, across processes. The lock is on the file itself: a
        // save that renames a new file over it leaves the locked one without the name, and a
        // save that waited for that lock then finds the name leading elsewhere.
        const int locked = platform::try_lock(target.file.fd());
        if (locked == EWOULDBLOCK || locked == EAGAIN)
            return changed("een ander programma slaat het op dit moment op");
        platform::FileInfo at_name;
        if (platform::info_at(target.pinned.folder, target.pinned.name.c_str(), at_name) != 0
            || at_name.device != info.device || at_name.inode != info.inode)
            return changed(changed_since);
    }
    const std::optional<FileStamp> now = exists ? std::optional(stamp_of(info)) : std::nullopt;
    // Orbelin writes only over what it has read: a file that could not be used stays as it is
    // until it is mended, and a file changed by another program since the last read or save is
    // read again by the editor before any change of the user is written.
    if (seen_ && now != last_seen_)
        return changed(changed_since);
    // A restore is how an unusable file is mended from inside Orbelin: what stands there is
    // kept as a backup first, as text a save drops is.
    if (exists && keep_before_save_ == Keep::Unusable && !over_unusable)
        return refused(SaveResult::Refusal::Unusable,
                       save_error(path_, path_ + " kon niet worden ingelezen",
                                  unchanged(path_) + " Het blijft zo tot het hersteld is."));
    // Only a regular file can be kept; anything else is refused by the write below.
    const bool keep_first = keep_before_save_ == Keep::TextOutsideArray || keep_before_save_ == Keep::Unusable;
    if (exists && info.kind == platform::Kind::Regular && keep_first) {
        auto kept = keep_backup(target);
        if (auto* failed = std::get_if<CopyFailed>(&kept)) {
            result.error = save_error(path_, "er kon geen reservekopie worden gemaakt van het bestand dat "
                                             "er nu staat (" + failed->cause + ")",
                                      unchanged(path_));
            return result;
        }
        result.backup_notice = Message{
            Message::Kind::Warning, "Reservekopie gemaakt",
            path_ + (keep_before_save_ == Keep::Unusable ? " kon niet worden ingelezen"
                     : zero_bytes_after_array_
                         ? " bevat na de data-array nul-bytes, zoals een onderbroken opslag ze achterlaat"
                         : " bevat buiten de data-array tekst die Orbelin niet terugschrijft (zoals commentaar, "
                           "een andere naam of een export)")
                + ", en wordt nu vervangen door de gegevens in Orbelin.\n\n"
                  "De inhoud die er stond, is bewaard in " + std::get<CopyMade>(kept).path + "."};
        // Told once: the backup holds that content now.
        keep_before_save_ = Keep::No;
    }

    platform::FileInfo written;
    // The content replaced is kept as a version; only a regular file's can be.
    std::optional<VersionKeeper> versions;
    if (exists && info.kind == platform::Kind::Regular)
        versions.emplace(target);
    std::optional<WriteFailure> failed = write_file_safely(target, text, &written, versions ? &*versions : nullptr);
    if (failed && failed->changed)
        return changed(changed_since);
    if (failed && failed->moved) {
        // The text is whole, but in the file that was data.js: Orbelin's last read or save is
        // no longer at the name, and the editor reads what is there now.
        const std::string where = failed->elsewhere.empty()
                                      ? "het bestand dat Orbelin open had en dat intussen is verwijderd"
                                      : failed->elsewhere + ", dat niet meer " + path_ + " is";
        return refused(SaveResult::Refusal::WrittenElsewhere,
                       save_error(path_, "een ander programma heeft het tijdens het opslaan vervangen",
                                  "De tekst van Orbelin is geschreven in " + where + ". Wat nu in " + path_
                                      + " staat, is niet door Orbelin geschreven."));
    }
    if (!failed || failed->written) {
        // Done: the file holds the new text, whatever the bookkeeping below still meets.
        progress.written = true;
        result.ok = true;
        result.created = !exists;
        seen_ = true;
        // The stamp of the file written, not of whatever stands at the name by now.
        last_seen_ = written.kind == platform::Kind::Regular ? std::optional(stamp_of(written)) : stamp_at(target.pinned);
        pinned_ = std::move(target.pinned);
        keep_before_save_ = Keep::No;
        zero_bytes_after_array_ = false;
        // Memory running out here costs the version's bookkeeping, never the save's result.
        if (versions) {
            try {
                // Listing the versions folder costs a save more than keeping a version; it is
                // done at this file's first save, and then once some versions or bytes are added.
                ++versions_since_prune_;
                bytes_since_prune_ += info.size;
                if (!pruned_once_ || versions_since_prune_ >= kVersionsPerPrune || bytes_since_prune_ >= kBytesPerPrune) {
                    // A version written back may be the file itself now: its name stays.
                    versions->saved(restoring_);
                    pruned_once_ = true;
                    versions_since_prune_ = 0;
                    bytes_since_prune_ = 0;
                }
                result.version = versions->kept();
                if (!versions->problem().empty())
                    result.versions_problem = "eerdere versies van " + path_ + " kunnen niet worden bewaard: "
                                              + versions->problem();
            } catch (const std::bad_alloc&) {
                result.version.clear();
            }
        }
        if (failed && failed->copy_left)
            result.error = copy_left(path_, failed->copy, failed->error);
        else if (failed)
            result.error = folder_not_synced(path_, failed->error);
        return result;
    }
    progress.damaged = !failed->file_intact;
    progress.copy = std::move(failed->copy);
    const std::string cause = failed->cause.empty() ? system_error_text(failed->error) : failed->cause;
    result.error = save_error(path_, cause, left_after(path_, progress.damaged, progress.copy));
    return result;
}

RestoreResult DataFile::restore(const std::string& version)
{
    RestoreResult out;
    Progress progress;
    try {
        FileBytes bytes = read_file_bytes(version, kMemoryPerFileByte);
        const std::string_view text = bytes.bytes.view(); // stays where it is when the buffer moves
        // The version is read into data before anything is written. Its bytes then take the name
        // by a second name of the version itself where the file system allows, so that an undo
        // writes nothing again; elsewhere they are written.
        Loaded loaded = load_bytes(version, std::move(bytes));
        const bool unusable = loaded.result.missing || loaded.result.error.has_value();
        if (!unusable) {
            restoring_ = version;
            out.saved = write_text(NewContent{text.size(), [text](int fd) { return platform::write_all(fd, text); },
                                              version},
                                   progress, true);
            restoring_.clear();
        }
        if (unusable) {
            out = RestoreResult{};
            out.unreadable = true;
            out.saved.error = loaded.result.missing
                                  ? error_box("Fout", "Kan " + version + " niet lezen: het bestand bestaat niet.")
                                  : std::move(loaded.result.error);
            return out;
        }
        if (out.saved.ok) {
            zero_bytes_after_array_ = loaded.result.zero_bytes_after_array;
            keep_before_save_ = loaded.result.text_outside_array ? Keep::TextOutsideArray : Keep::No;
        }
        out.loaded = std::move(loaded.result);
    } catch (const std::bad_alloc&) {
        out = RestoreResult{};
        out.saved.ok = progress.written;
        if (!progress.written)
            out.saved.error = save_error(path_, "er is niet genoeg geheugen vrij",
                                         left_after(path_, progress.damaged, progress.copy));
    }
    return out;
}

std::string DataFile::target() const
{
    if (pinned_)
        return platform::joined_path(pinned_->folder_path, pinned_->name);
    PinnedPath now;
    if (resolve_path(path_, now) == 0)
        return platform::joined_path(now.folder_path, now.name);
    return platform::absolute_path(path_);
}

} // namespace orbelin
