/*
 * Turns what stat reports into a stamp that can be compared with an earlier one.
 */
#include "file_stamp.h"

#include <sys/stat.h>

namespace orbelin {

FileStamp stamp_of(const struct stat& st)
{
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size),
                     st.st_mtim.tv_sec, st.st_mtim.tv_nsec,
                     st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

std::optional<FileStamp> current_stamp(const std::string& path)
{
    struct stat st;
    // Follows a symbolic link, so the stamp is of its target; nullopt covers every failure, not
    // just a missing file.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return stamp_of(st);
}

} // namespace orbelin
