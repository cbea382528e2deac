#include "safe_write.h"

#include "file_stamp.h"

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace orbelin {

namespace {

using platform::FileInfo;
using platform::Kind;

WriteFailure failure(int error)
{
    return WriteFailure{error, {}, true, {}, false, false, false, false, {}};
}

bool same_stamp(const FileInfo& a, const FileInfo& b)
{
    return stamp_of(a) == stamp_of(b);
}

// The stamp less the change time, which a rename or a swap of names sets.
bool same_content_stamp(const FileInfo& a, const FileInfo& b)
{
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.mtime_sec == b.mtime_sec
           && a.mtime_nsec == b.mtime_nsec;
}

std::optional<WriteFailure> refuse_non_regular(const FileInfo& info)
{
    if (info.kind == Kind::Folder)
        return failure(EISDIR);
    if (info.kind != Kind::Regular)
        return WriteFailure{0, "het is geen gewoon bestand", true, {}, false, false, false, false, {}};
    return std::nullopt;
}

NewContent content_of(std::string_view bytes)
{
    return NewContent{bytes.size(), [bytes](int fd) {
                          return platform::write_all(fd, bytes);
                      },
                      {}};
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

// 0 while the save's name still leads to `file` and both still have the stamp `opened`; EAGAIN
// once a rename away, a removal, another file at the name or a write into the file shows; else
// the errno of the look that failed.
int still_the_file(const SaveTarget& save, const platform::File& file, const FileInfo& opened)
{
    FileInfo at_name, held;
    if (int error = platform::info_at(save.pinned.folder, save.pinned.name.c_str(), at_name))
        return error;
    if (int error = platform::info_of(file, held))
        return error;
    return same_stamp(at_name, opened) && same_stamp(held, opened) ? 0 : EAGAIN;
}

// The name in the save's folder that now leads to the file `held` (empty: none, it was
// removed or moved to another folder).
std::string name_now(const SaveTarget& save, const FileInfo& held)
{
    std::vector<std::string> names;
    if (platform::list_folder(save.pinned.folder, names) != 0)
        return {};
    for (const std::string& name : names) {
        FileInfo info;
        if (platform::info_at(save.pinned.folder, name.c_str(), info) == 0 && info.kind == Kind::Regular
            && info.device == held.device && info.inode == held.inode)
            return platform::joined_path(save.pinned.folder_path, name);
    }
    return {};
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
                 &save.pinned.folder, {}, {}, nullptr, {}};
    if (exists) {
        file.mode = info.mode;
        if (!platform::is_own(info))
            file.owner = {info.owner, info.group};
    }
    // Only the file that was opened is replaced, as it was: another program's file that took
    // the name meanwhile, or a change to the file itself, is not overwritten.
    // The file it replaces is then kept as a version, whole, under a second name, once the look
    // before the rename finds it as it was. Its second name changes its change time: from then
    // on the file is expected as it stands after that link.
    FileInfo expected = save.info;
    file.may_replace = [&save, &expected](const FileInfo& there, bool exchanged) {
        return there.kind == expected.kind
               && (there.kind == Kind::Missing
                   || (exchanged ? same_content_stamp(there, expected) : same_stamp(there, expected)));
    };
    // The file replaced is kept as a version: taken out whole by the swap, or, before a plain
    // rename, given a second name (which changes its change time: from then on it is expected
    // as it stands after that link).
    if (versions && save.info.kind != Kind::Missing)
        file.keep_replaced = [&save, &expected, versions](const char* taken_out) {
            if (!versions->kept().empty())
                return;
            if (taken_out) {
                versions->after_swap(taken_out);
                return;
            }
            versions->before_rename();
            FileInfo linked;
            if (platform::info_of(save.file, linked) == 0 && linked.size == expected.size
                && linked.mtime_sec == expected.mtime_sec && linked.mtime_nsec == expected.mtime_nsec)
                expected = linked;
        };
    // A file of the same bytes, kept already, takes the name by a second name of its own.
    platform::Folder same_folder;
    if (exists && !content.same_bytes_in.empty()) {
        int error = 0;
        same_folder = platform::open_folder(platform::folder_of(content.same_bytes_in), error);
        FileInfo same;
        const std::string name = platform::name_of(content.same_bytes_in);
        if (!error && platform::info_at(same_folder, name.c_str(), same) == 0 && same.kind == Kind::Regular
            && same.size == content.size && same.mode == info.mode && same.owner == info.owner
            && same.group == info.group) {
            file.link_from = &same_folder;
            file.link_name = name;
        }
    }
    Written written = replace_file(file);
    if (file.link_from && !written.made) {
        // No second name there (another file system, no hard links): the bytes are written.
        file.link_from = nullptr;
        written = replace_file(file);
    }
    if (written.error && versions)
        versions->not_replaced();
    if (written.refused)
        return WriteFailure{0, {}, true, {}, false, true, false, false, {}};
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
        return WriteFailure{written.folder_error, {}, true, {}, true, false, false, false, {}};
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
    // The file as the save found it, which its name must lead to until the last byte is
    // written: the one that was read or saved last (checked by the caller), or the one made here.
    const FileInfo& meant = created ? info : save.info;
    const auto changed = [] { return WriteFailure{0, {}, true, {}, false, true, false, false, {}}; };
    // The file made here goes again, but only while the name still leads to it.
    const auto remove_made = [&] {
        FileInfo at_name;
        if (platform::info_at(save.pinned.folder, save.pinned.name.c_str(), at_name) == 0
            && at_name.kind == Kind::Regular && at_name.device == info.device && at_name.inode == info.inode)
            (void)platform::remove_at(save.pinned.folder, save.pinned.name.c_str());
    };
    if (const int moved = still_the_file(save, *file, meant)) {
        if (created)
            remove_made();
        return moved == EAGAIN ? changed() : failure(moved);
    }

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
                                true, {}, false, false, false, false, {}};
        copy = std::move(std::get<CopyMade>(kept));
        if (versions)
            versions->before_overwrite(old);
    }
    auto drop_copy = [&] { return copy ? remove_save_copy(*copy) : 0; };
    auto not_written = [&](int failed) {
        if (versions)
            versions->not_replaced();
        if (created)
            remove_made();
        else
            (void)drop_copy();
        return failure(failed);
    };

    // Keeping the copy takes a while: another program may have renamed the file away, removed
    // it or written to it meanwhile. Nothing is overwritten then.
    if (const int moved = still_the_file(save, *file, meant)) {
        (void)not_written(0);
        return moved == EAGAIN ? changed() : failure(moved);
    }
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
        FileInfo held, at_name;
        const bool looked = platform::info_of(*file, held) == 0
                            && platform::info_at(save.pinned.folder, save.pinned.name.c_str(), at_name) == 0;
        if (written_info && looked)
            *written_info = held;
        // A name taken over by another program meanwhile: the text is in a file that is no
        // longer the data file, and the save says so. (A look that fails tells nothing: the
        // text was written, as far as the save can know.)
        if (looked && (at_name.device != held.device || at_name.inode != held.inode)) {
            (void)drop_copy();
            return WriteFailure{0, {}, true, {}, false, false, false, true, name_now(save, held)};
        }
        // A copy that stays would be named at every start as an interrupted save: say so now.
        if (int kept = drop_copy())
            return WriteFailure{kept, {}, true, std::move(copy->path), true, false, true, false, {}};
        return std::nullopt;
    }
    if (created)
        return not_written(error);
    if (!take_back(file->fd(), old))
        return WriteFailure{error, {}, false, std::move(copy->path), false, false, false, false, {}}; // the user's one whole copy now: it stays
    if (versions)
        versions->not_replaced();
    (void)drop_copy();
    return failure(error);
}

} // namespace orbelin
