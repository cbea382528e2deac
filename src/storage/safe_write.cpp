#include "safe_write.h"

#include "file_stamp.h"

#include <cerrno>
#include <string>
#include <utility>

namespace orbelin {

namespace {

using platform::FileInfo;
using platform::Kind;

WriteFailure failure(int error)
{
    return WriteFailure{error, {}, true, {}, false, false, false};
}

bool same_stamp(const FileInfo& a, const FileInfo& b)
{
    return stamp_of(a) == stamp_of(b);
}

std::optional<WriteFailure> refuse_non_regular(const FileInfo& info)
{
    if (info.kind == Kind::Folder)
        return failure(EISDIR);
    if (info.kind != Kind::Regular)
        return WriteFailure{0, "het is geen gewoon bestand", true, {}, false, false, false};
    return std::nullopt;
}

NewContent content_of(std::string_view bytes)
{
    return NewContent{bytes.size(), [bytes](int fd) {
                          return platform::write_all(fd, bytes);
                      }};
}

// The new content, whatever goes wrong while it is made: 0 or an errno (ENOMEM for anything
// thrown), so that the caller can take the write back without an exception passing it by.
int write_content(const NewContent& content, int fd) noexcept
{
    try {
        return content.write_to(fd);
    } catch (...) {
        return ENOMEM;
    }
}

// Puts the old content back: only calls that allocate nothing. Whether the file holds it.
bool take_back(int fd, std::string_view old)
{
    return platform::seek(fd, 0) == 0 && platform::write_all(fd, old) == 0
           && platform::truncate(fd, old.size()) == 0 && platform::sync(fd) == 0;
}

} // namespace

std::optional<WriteFailure> write_file_safely(const SaveTarget& save, std::string_view bytes)
{
    return write_file_safely(save, content_of(bytes));
}

std::optional<WriteFailure> write_in_place(const SaveTarget& save, std::string_view bytes)
{
    return write_in_place(save, content_of(bytes));
}

std::optional<WriteFailure> write_file_safely(const SaveTarget& save, const NewContent& content,
                                              platform::FileInfo* written_info, VersionKeeper* versions)
{
    if (!save.pinned.folder.is_open())
        return failure(ENOENT);
    remove_left_temporaries(save);
    const FileInfo& info = save.info;
    const bool exists = info.kind != Kind::Missing;
    if (exists) {
        if (auto refused = refuse_non_regular(info))
            return refused;
    }
    if (exists && !save.writable)
        return write_in_place(save, content, written_info, versions);

    NewFile file{save.pinned.folder_path, save.pinned.name,
                 [&](const platform::File& made) { return content.write_to(made.fd()); }, {}, {},
                 &save.pinned.folder, {}};
    if (exists) {
        file.mode = info.mode;
        if (!platform::is_own(info))
            file.owner = {info.owner, info.group};
    }
    // What was opened must still stand at the name the moment before it is replaced: another
    // program's file that took the name meanwhile is not overwritten.
    // The file it replaces is then kept as a version, whole, under a second name.
    // Its second name changes its change time: from then on the file is expected as it stands
    // after that link.
    FileInfo expected = save.info;
    file.may_replace = [&save, &expected, versions] {
        FileInfo now;
        const bool same = platform::info_at(save.pinned.folder, save.pinned.name.c_str(), now) == 0
                          && now.kind == expected.kind
                          && (now.kind == Kind::Missing || same_stamp(now, expected));
        if (same && versions && now.kind != Kind::Missing && versions->kept().empty()) {
            versions->before_rename();
            FileInfo linked;
            if (platform::info_of(save.file, linked) == 0 && linked.size == expected.size
                && linked.mtime_sec == expected.mtime_sec && linked.mtime_nsec == expected.mtime_nsec)
                expected = linked;
        }
        return same;
    };
    Written written = replace_file(file);
    if (written.error && versions)
        versions->not_replaced();
    if (written.refused)
        return WriteFailure{0, {}, true, {}, false, true, false};
    // No new file fits in the folder (a folder the saver may not write to, too long a name for a
    // temporary one), or it cannot be renamed over the file (a file mounted on its own).
    const int error = written.error;
    if (!written.made || error == ENAMETOOLONG || error == EBUSY || error == EXDEV || error == EACCES
        || error == EPERM)
        return write_in_place(save, content, written_info, versions);
    if (error)
        return failure(error);
    if (written_info)
        *written_info = written.info;
    if (written.folder_error)
        return WriteFailure{written.folder_error, {}, true, {}, true, false, false};
    return std::nullopt;
}

std::optional<WriteFailure> write_in_place(const SaveTarget& save, const NewContent& content,
                                           platform::FileInfo* written_info, VersionKeeper* versions)
{
    int error = 0;
    platform::File made;
    const platform::File* file = &save.file;
    const bool created = save.info.kind == Kind::Missing;
    if (!save.pinned.folder.is_open())
        return failure(ENOENT);
    if (created) {
        made = platform::open_file_at(save.pinned.folder, save.pinned.name.c_str(), platform::Access::Create, error);
        file = &made;
    } else if (!save.writable) {
        return failure(save.write_error ? save.write_error : EACCES);
    }
    FileInfo info;
    if (error || (error = platform::info_of(*file, info)))
        return failure(error);
    if (auto refused = refuse_non_regular(info))
        return refused;

    // Everything the take-back needs is held before the file is touched: the old content, and
    // a complete copy of it elsewhere. From the first byte written here to the last, the file
    // itself is neither old nor new; a kill then leaves the copy, which the next start names.
    std::string old(static_cast<std::size_t>(info.size), '\0');
    std::size_t got = 0;
    if ((error = platform::read_at(file->fd(), old.data(), old.size(), 0, got)))
        return failure(error);
    old.resize(got);
    std::optional<CopyMade> copy;
    if (!created) {
        auto kept = keep_save_copy(save, old, info.mode);
        if (auto* failed = std::get_if<CopyFailed>(&kept))
            return WriteFailure{0,
                                "er kon geen kopie van de huidige inhoud worden bewaard terwijl het "
                                "bestand ter plekke wordt overschreven (" + failed->cause + ")",
                                true, {}, false, false, false};
        copy = std::move(std::get<CopyMade>(kept));
        if (versions)
            versions->before_overwrite(old);
    }
    auto drop_copy = [&] { return copy ? remove_save_copy(*copy) : 0; };
    auto not_written = [&](int failed) {
        if (versions)
            versions->not_replaced();
        if (created)
            (void)platform::remove_at(save.pinned.folder, save.pinned.name.c_str());
        else
            (void)drop_copy();
        return failure(failed);
    };

    // Reserving the space first finds a full disk before anything has been overwritten; a
    // failure up to here leaves the file as it was.
    if (content.size > old.size())
        error = platform::reserve(file->fd(), content.size);
    if (!error)
        error = platform::seek(file->fd(), 0);
    if (error)
        return not_written(error);
    error = write_content(content, file->fd());
    if (!error)
        error = platform::truncate(file->fd(), content.size);
    if (!error)
        error = platform::sync(file->fd());
    if (!error) {
        if (written_info)
            (void)platform::info_of(*file, *written_info);
        // A copy that stays would be named at every start as an interrupted save: say so now.
        if (int kept = drop_copy())
            return WriteFailure{kept, {}, true, std::move(copy->path), true, false, true};
        return std::nullopt;
    }
    if (created)
        return not_written(error);
    if (!take_back(file->fd(), old))
        return WriteFailure{error, {}, false, std::move(copy->path), false, false, false}; // the user's one whole copy now: it stays
    if (versions)
        versions->not_replaced();
    (void)drop_copy();
    return failure(error);
}

} // namespace orbelin
