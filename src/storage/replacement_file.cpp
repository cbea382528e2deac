#include "replacement_file.h"

#include "absolute_path.h"
#include "file_descriptor.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbelin {

namespace {

// A chain longer than this is a loop; the kernel gives up at 40 as well.
constexpr int kMaxLinks = 40;
// Tries at a free temporary name before giving up.
constexpr int kMaxNames = 100;

std::string temporary_name(const std::string& target)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Unlikely; a name taken by chance is simply tried again.
        const auto seed = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::time(nullptr));
        for (std::size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string name = target + ".";
    for (unsigned char r : random)
        name += kChars[r % (sizeof kChars - 1)];
    return name;
}

} // namespace

std::string link_target(const std::string& path)
{
    std::string at = path;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= to.size())
            return at;
        to.resize(static_cast<std::size_t>(n));
        if (to.front() != '/') {
            const auto slash = at.rfind('/');
            if (slash != std::string::npos)
                to = at.substr(0, slash + 1) + to;
        }
        at = std::move(to);
    }
    return path;
}

ReplacementFile::ReplacementFile(std::string target, bool replaces, unsigned mode, Naming naming)
    : target_(std::move(target))
{
    const std::string folder = folder_of(absolute_path(target_));
    // A file made anew gets the usual 0666 less the umask; one that replaces another starts
    // private and gets the old file's bits below.
    const mode_t create_mode = replaces ? 0600 : 0666;
    if (naming == Naming::UnnamedWherePossible)
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, create_mode);
    else
        errno = EOPNOTSUPP;
    unnamed_ = fd_ >= 0;
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a temporary name beside the file.
        for (int tries = 0; tries < kMaxNames && fd_ < 0; ++tries) {
            temporary_ = temporary_name(target_);
            fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, create_mode);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            temporary_.clear();
    }
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (replaces)
        (void)::fchmod(fd_, mode & 0777);
}

ReplacementFile::~ReplacementFile()
{
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    if (fd_ >= 0)
        ::close(fd_);
}

int ReplacementFile::name_temporarily()
{
    for (int tries = 0; tries < kMaxNames; ++tries) {
        std::string name = temporary_name(target_);
        const int error = link_unnamed(fd_, name);
        if (error == EEXIST)
            continue;
        if (error == 0)
            temporary_ = std::move(name);
        return error;
    }
    return EEXIST;
}

int ReplacementFile::put_in_place()
{
    if (unnamed_) {
        // Where nothing has the name yet, the link itself puts the file in place.
        const int error = link_unnamed(fd_, target_);
        if (error != EEXIST)
            return error;
        if (int named = name_temporarily())
            return named;
        unnamed_ = false;
    }
    const int error = ::rename(temporary_.c_str(), target_.c_str()) == 0 ? 0 : errno;
    if (error)
        ::unlink(temporary_.c_str());
    temporary_.clear();
    return error;
}

} // namespace orbelin
