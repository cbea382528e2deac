#include "data_file.h"

#include "file_backup.h"
#include "json_reader.h"
#include "json_writer.h"
#include "read_file_bytes.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {

namespace {

struct Loaded {
    LoadResult result;
    FileBytes::Status status = FileBytes::Status::Missing;
    FileStamp stamp;
};

Message error_box(std::string title, std::string text)
{
    return Message{Message::Kind::Error, std::move(title), std::move(text)};
}

Loaded load_from(const std::string& path)
{
    FileBytes file = read_file_bytes(path);
    Loaded out;
    out.status = file.status;
    out.stamp = file.stamp;
    if (file.status == FileBytes::Status::Missing)
        return out;
    if (file.status == FileBytes::Status::Failed) {
        out.result.error = error_box("Fout", "Kan " + path + " niet lezen: " + file.failure + ".");
        return out;
    }

    std::string_view text = file.bytes.view();
    if (auto bad = file.invalid_utf8) {
        out.result.error = error_box(
            "Fout", path + " is geen geldige UTF-8-tekst: de byte op positie " + std::to_string(*bad)
                        + " (geteld vanaf 0) hoort niet bij een geldig UTF-8-teken.");
        return out;
    }
    const void* first = text.empty() ? nullptr : std::memchr(text.data(), '[', text.size());
    const void* last = text.empty() ? nullptr : ::memrchr(text.data(), ']', text.size());
    if (!first || !last) {
        out.result.error = error_box("Fout", "Geen geldige data-array [...] gevonden in data.js");
        return out;
    }
    const std::size_t begin = static_cast<const char*>(first) - text.data();
    const std::size_t end = static_cast<const char*>(last) - text.data() + 1;

    // The array text is a view into the document's own bytes, so strings can point into it.
    json::Document doc(std::move(file.bytes));
    // A "]" before the first "[" leaves an empty array text, which the parser rejects.
    std::string_view array(doc.source().data() + begin, end > begin ? end - begin : 0);
    if (auto fault = json::parse(doc, array)) {
        out.result.error = error_box("Fout in data.js",
                                     "Kan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: "
                                         + fault->description);
        return out;
    }
    out.result.data = Dashboard(std::move(doc));
    return out;
}

std::string absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return path;
    std::string result = std::string(cwd) + "/" + path;
    std::free(cwd);
    return result;
}

} // namespace

void render_data_file(const Dashboard& data, json::TextBuffer& out)
{
    out.clear();
    // The file read is the best guess of the size: a big file is then built without regrowth.
    const std::size_t read = data.doc().source().size();
    out.reserve(read + read / 8 + 64);
    out.append("const dashboardData = ");
    json::write(data.doc().root, out, 0);
    out.append(";\n");
}

std::string render_data_file(const Dashboard& data)
{
    json::TextBuffer text;
    render_data_file(data, text);
    return std::string(text.view());
}

LoadResult read_data_file(const std::string& path)
{
    return std::move(load_from(path).result);
}

DataFile::DataFile(std::string path) : path_(std::move(path)) {}

DataFile::DataFile(std::string path, WriteBytes write)
    : path_(std::move(path)), write_(std::move(write))
{
}

LoadResult DataFile::load()
{
    Loaded loaded = load_from(path_);
    seen_ = true;
    if (loaded.status == FileBytes::Status::Read)
        last_seen_ = loaded.stamp;
    else
        last_seen_ = current_stamp(path_);
    keep_before_save_ = loaded.result.error.has_value();
    return std::move(loaded.result);
}

SaveResult DataFile::save(const Dashboard& data)
{
    SaveResult result;
    // Built whole before the file is touched.
    render_data_file(data, text_);
    const std::string_view text = text_.view();

    struct stat st;
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    const std::optional<FileStamp> now = exists ? std::optional(stamp_of(st)) : std::nullopt;
    const bool changed = seen_ && now != last_seen_;
    // Only a regular file can be kept; anything else is refused by the write below.
    if (exists && S_ISREG(st.st_mode) && (keep_before_save_ || changed)) {
        auto kept = keep_backup(path_);
        if (auto* failed = std::get_if<BackupFailed>(&kept)) {
            result.error = error_box(
                "Fout bij opslaan",
                "Kan " + path_ + " niet opslaan: er kon geen reservekopie worden gemaakt van het "
                "bestand dat er nu staat (" + failed->cause + ").\n\n" + path_ + " is niet gewijzigd.");
            return result;
        }
        const std::string why = keep_before_save_
            ? path_ + " kon bij het starten niet worden gebruikt"
            : path_ + " is buiten Orbelin om gewijzigd sinds Orbelin het las of opsloeg";
        result.backup_notice = Message{
            Message::Kind::Warning, "Reservekopie gemaakt",
            why + ", en wordt nu vervangen door de gegevens in Orbelin.\n\nDe inhoud die er stond, is "
                  "bewaard in " + absolute(std::get<BackupMade>(kept).path) + "."};
        // Told once: the backup holds that content now.
        keep_before_save_ = false;
        seen_ = true;
        last_seen_ = now;
    }

    if (auto failed = write_file_safely(path_, text, write_)) {
        std::string after = failed->file_intact
            ? path_ + " is niet gewijzigd."
            : "De vorige inhoud kon niet worden teruggezet; " + path_ + " kan beschadigd zijn.";
        result.error = error_box("Fout bij opslaan",
                                 "Kan " + path_ + " niet opslaan: " + failed->cause + ".\n\n" + after);
        return result;
    }
    result.ok = true;
    seen_ = true;
    last_seen_ = current_stamp(path_);
    keep_before_save_ = false;
    return result;
}

} // namespace orbelin
