/*
 * Walks a path one part at a time and keeps the folder reached so far open, so each next part is
 * looked up in that folder and not by a path that may change meanwhile. resolve_path holds the
 * parts still to do in a queue; a link's text is split and put in front of them. The links met,
 * the final folder's device and inode, and the name are what moved_since later compares between
 * two results.
 */
#include "pinned_path.h"

#include <algorithm>
#include <cerrno>
#include <deque>

namespace orbelin {

namespace {

// The kernel gives up after as many.
constexpr int kMaxLinks = 40;

void split_into(std::deque<std::string>& parts, const std::string& path)
{
    // Empty parts are dropped: "/a//b/" gives "a" and "b". They go in front of what is waiting, in
    // their own order, so a link's text is walked before the rest of the path.
    std::deque<std::string> split;
    std::size_t at = platform::root_of(path).size();
    while (at <= path.size()) {
        const std::size_t slash = static_cast<std::size_t>(
            std::find_if(path.begin() + static_cast<std::ptrdiff_t>(at), path.end(), platform::is_separator)
            - path.begin());
        if (slash > at)
            split.emplace_back(path, at, slash - at);
        at = slash + 1;
    }
    parts.insert(parts.begin(), split.begin(), split.end());
}

std::string joined(const std::string& folder, const std::string& name)
{
    return platform::joined_path(folder, name);
}

// Sets the starting folder: the root for an absolute path, otherwise the current folder.
int start_at(const std::string& path, PinnedPath& out)
{
    int error = 0;
    const std::string root = platform::root_of(path);
    out.folder = platform::open_folder(root.empty() ? "." : root, error);
    out.folder_path = root.empty() ? platform::absolute_path(".") : root;
    return error;
}

} // namespace

int resolve_path(const std::string& path, PinnedPath& out)
{
    out = PinnedPath{};
    if (path.empty())
        return ENOENT;
    if (int error = start_at(path, out))
        return error;
    std::deque<std::string> parts;
    split_into(parts, path);
    // "x/" may only name a folder, never a file to save.
    const bool folder_only = platform::is_separator(path.back());
    int links = 0;
    while (!parts.empty()) {
        std::string part = std::move(parts.front());
        parts.pop_front();
        const bool last = parts.empty();
        int error = 0;
        if (part == ".")
            continue;
        if (part == "..") {
            // Opened from the folder actually reached, so after a link ".." means the parent of
            // the link's target, not of the link.
            out.folder = platform::open_folder_at(out.folder, "..", error);
            if (error)
                return error;
            out.folder_path = platform::folder_of(out.folder_path);
            if (last)
                return EISDIR;
            continue;
        }
        platform::FileInfo info;
        if ((error = platform::info_at(out.folder, part.c_str(), info)))
            return error;
        if (info.kind == platform::Kind::Link) {
            // Counted over the whole path, nested links included, so a link that leads to itself
            // ends here on the 41st step.
            if (++links > kMaxLinks)
                return ELOOP;
            // Joined before start_at below can change folder_path, as the step must name the link
            // where it stands.
            LinkStep step{joined(out.folder_path, part), {}};
            if ((error = platform::read_link_at(out.folder, part.c_str(), step.to)))
                return error;
            if (step.to.empty())
                return ENOENT;
            split_into(parts, step.to);
            // An absolute link starts again at its root; a relative one goes on from the folder
            // that holds the link, which is still open.
            if (!platform::root_of(step.to).empty() && (error = start_at(step.to, out)))
                return error;
            out.links.push_back(std::move(step));
            continue;
        }
        // The last part is accepted even when it is missing, so a new file can be saved there.
        // With a closing separator only an existing folder gets past this, to end as EISDIR below.
        if (last && !(folder_only && info.kind == platform::Kind::Folder)) {
            if (folder_only)
                return ENOTDIR;
            out.name = std::move(part);
            break;
        }
        if (info.kind == platform::Kind::Missing)
            return ENOENT;
        if (info.kind != platform::Kind::Folder)
            return ENOTDIR;
        out.folder = platform::open_folder_at(out.folder, part.c_str(), error);
        if (error)
            return error;
        out.folder_path = joined(out.folder_path, part);
        if (last)
            return EISDIR;
    }
    if (out.name.empty())
        return EISDIR; // the path names a folder ("/", ".")
    platform::FileInfo folder;
    if (int error = platform::info_of(out.folder, folder))
        return error;
    out.folder_device = folder.device;
    out.folder_inode = folder.inode;
    return 0;
}

std::optional<std::string> moved_since(const PinnedPath& then, const PinnedPath& now)
{
    // Runs to the longer list, so a link that appeared or vanished is seen too: with one link then
    // and none now, `is` is null and the last message is given.
    for (std::size_t i = 0; i < std::max(then.links.size(), now.links.size()); ++i) {
        const LinkStep* was = i < then.links.size() ? &then.links[i] : nullptr;
        const LinkStep* is = i < now.links.size() ? &now.links[i] : nullptr;
        if (was && is && *was == *is)
            continue;
        if (was && is && was->at == is->at)
            return "de symbolische koppeling " + is->at + " wijst sinds het inlezen naar een ander bestand";
        if (is)
            return is->at + " is sinds het inlezen vervangen door een symbolische koppeling";
        return "de symbolische koppeling " + was->at + " is sinds het inlezen vervangen door een bestand";
    }
    // The links can be unchanged while a folder on the path was swapped; the device and inode show
    // that.
    if (then.folder_device != now.folder_device || then.folder_inode != now.folder_inode
        || then.name != now.name)
        return "de map " + now.folder_path + " is sinds het inlezen vervangen door een andere map";
    return std::nullopt;
}

} // namespace orbelin
