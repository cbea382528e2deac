// A new file that takes an existing file's place in one rename, so that the name stands for
// either the whole old content or the whole new one, never for part of either.
#pragma once

#include <string>

namespace orbelin {

// The file a chain of symbolic links at `path` ends at: `path` itself when it is no link. A
// link that points nowhere gives the path it points to, so that a save creates that file and
// the link stays.
std::string link_target(const std::string& path);

class ReplacementFile {
public:
    // Unnamed where the file system allows it; tests ask for Named, as on a file system that
    // has no unnamed files.
    enum class Naming { UnnamedWherePossible, Named };

    // Makes the new file in the folder of `target`, unnamed (O_TMPFILE) where the file system
    // allows it, else under a temporary name beside it. It gets the permission bits `mode`
    // (ignored for a file made anew, which gets 0666 less the umask); fd() < 0 when no file
    // could be made, with error() telling why.
    ReplacementFile(std::string target, bool replaces, unsigned mode,
                    Naming naming = Naming::UnnamedWherePossible);
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Without a successful put_in_place(), the new file goes: an unnamed one with its
    // descriptor, a named one is removed.
    ~ReplacementFile();

    int fd() const { return fd_; }
    int error() const { return error_; }

    // Gives the new file the target's name: linked to it when nothing is there, otherwise linked
    // to a temporary name and renamed over it. 0, or the errno of the step that failed, with
    // the target untouched and no temporary name left. The caller has flushed the content to
    // disk first.
    int put_in_place();

private:
    int name_temporarily();

    std::string target_;
    std::string temporary_; // the temporary name, while the file has one
    int fd_ = -1;
    int error_ = 0;
    bool unnamed_ = false;
};

} // namespace orbelin
