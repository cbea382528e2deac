#include "safe_write.h"

#include <cerrno>
#include <string>
#include <utility>

namespace orbelin {

namespace {

using platform::FileInfo;
using platform::Kind;

WriteFailure failure(int error)
{
    return WriteFailure{error, {}, true, {}, false};
}

std::optional<WriteFailure> refuse_non_regular(const FileInfo& info)
{
    if (info.kind == Kind::Folder)
        return failure(EISDIR);
    if (info.kind != Kind::Regular)
        return WriteFailure{0, "het is geen gewoon bestand", true, {}, false};
    return std::nullopt;
}

NewContent content_of(std::string_view bytes)
{
    return NewContent{bytes.size(), [bytes](int fd, const WriteBytes& write) {
                          return platform::write_all(fd, bytes, write);
                      }};
}

// The new content, whatever goes wrong while it is made: 0 or an errno (ENOMEM for anything
// thrown), so that the caller can take the write back without an exception passing it by.
int write_content(const NewContent& content, int fd, const WriteBytes& write) noexcept
{
    try {
        return content.write_to(fd, write);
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

std::optional<WriteFailure> write_file_safely(const SaveTarget& save, std::string_view bytes,
                                              const WriteBytes& write)
{
    return write_file_safely(save, content_of(bytes), write);
}

std::optional<WriteFailure> write_in_place(const SaveTarget& save, std::string_view bytes,
                                           const WriteBytes& write)
{
    return write_in_place(save, content_of(bytes), write);
}

std::optional<WriteFailure> write_file_safely(const SaveTarget& save, const NewContent& content,
                                              const WriteBytes& write)
{
    remove_left_temporaries(save);
    FileInfo info;
    if (int error = platform::info_of(save.path, info))
        return failure(error);
    const bool exists = info.kind != Kind::Missing;
    if (exists) {
        if (auto refused = refuse_non_regular(info))
            return refused;
    }
    if (exists && !platform::may_write(save.target))
        return write_in_place(save, content, write);

    NewFile file{save.folder, save.name,
                 [&](const platform::File& made) { return content.write_to(made.fd(), write); }, {}, {}};
    if (exists) {
        file.mode = info.mode;
        if (!platform::is_own(info))
            file.owner = {info.owner, info.group};
    }
    Written written = replace_file(file);
    // No new file fits in the folder (a folder the saver may not write to, too long a name for a
    // temporary one), or it cannot be renamed over the file (a file mounted on its own).
    const int error = written.error;
    if (!written.made || error == ENAMETOOLONG || error == EBUSY || error == EXDEV || error == EACCES
        || error == EPERM)
        return write_in_place(save, content, write);
    if (error)
        return failure(error);
    if (written.folder_error)
        return WriteFailure{written.folder_error, {}, true, {}, true};
    return std::nullopt;
}

std::optional<WriteFailure> write_in_place(const SaveTarget& save, const NewContent& content,
                                           const WriteBytes& write)
{
    int error = 0;
    platform::File file = platform::open_file(save.path, platform::Access::ReadWrite, error);
    const bool created = error == ENOENT;
    if (created)
        file = platform::open_file(save.path, platform::Access::Create, error);
    FileInfo info;
    if (error || (error = platform::info_of(file, info)))
        return failure(error);
    if (auto refused = refuse_non_regular(info))
        return refused;

    // Everything the take-back needs is held before the file is touched: the old content, and
    // a complete copy of it elsewhere. From the first byte written here to the last, the file
    // itself is neither old nor new; a kill then leaves the copy, which the next start names.
    std::string old(static_cast<std::size_t>(info.size), '\0');
    std::size_t got = 0;
    if ((error = platform::read_at(file.fd(), old.data(), old.size(), 0, got)))
        return failure(error);
    old.resize(got);
    std::optional<CopyMade> copy;
    if (!created) {
        auto kept = keep_save_copy(save, old, info.mode);
        if (auto* failed = std::get_if<CopyFailed>(&kept))
            return WriteFailure{0,
                                "er kon geen kopie van de huidige inhoud worden bewaard terwijl het "
                                "bestand ter plekke wordt overschreven (" + failed->cause + ")",
                                true, {}, false};
        copy = std::move(std::get<CopyMade>(kept));
    }

    // Reserving the space first finds a full disk before anything has been overwritten.
    if (content.size > old.size())
        error = platform::reserve(file.fd(), content.size);
    if (!error)
        error = platform::seek(file.fd(), 0);
    if (!error)
        error = write_content(content, file.fd(), write);
    if (!error)
        error = platform::truncate(file.fd(), content.size);
    if (!error)
        error = platform::sync(file.fd());
    if (!error) {
        if (copy)
            remove_save_copy(*copy);
        return std::nullopt;
    }
    if (created) {
        (void)platform::remove_file(save.path);
        return failure(error);
    }
    if (!take_back(file.fd(), old))
        return WriteFailure{error, {}, false, std::move(copy->path), false}; // the user's one whole copy now: it stays
    remove_save_copy(*copy);
    return failure(error);
}

} // namespace orbelin
