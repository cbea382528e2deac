#include "file_watch.h"

#include "argument_bytes.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace orbelin::ui {

namespace {

// Long enough for a program that writes the file in a few steps to finish, short enough for
// the change to show within a second.
constexpr int kQuietMs = 150;
// When the editor is busy (a box or the edit dialog is open), the next try.
constexpr int kRetryMs = 400;

} // namespace

FileWatch::FileWatch(std::function<bool()> changed) : changed_(std::move(changed))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (!changed_())
            quiet_.start(kRetryMs);
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::on_change);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::on_change);
}

void FileWatch::follow(const std::optional<PinnedPath>& pinned)
{
    const QString folder = pinned ? path_text(pinned->folder_path) : QString();
    const QString file = pinned ? QDir(folder).filePath(path_text(pinned->name)) : QString();
    if (file == file_)
        return;
    for (const QStringList& paths : {watcher_.files(), watcher_.directories()})
        if (!paths.isEmpty())
            watcher_.removePaths(paths);
    file_ = file;
    // Editors, git and Orbelin itself replace the file by a rename, which only its folder
    // sees; a change in place only the file's own watch sees.
    if (!folder.isEmpty())
        watcher_.addPath(folder);
    watch_file();
}

void FileWatch::check_soon()
{
    quiet_.start(kQuietMs);
}

void FileWatch::on_change()
{
    // The watch follows the file that was there: after a rename over it, or a removal, the
    // name is watched again for the file that has it now.
    watch_file();
    check_soon();
}

void FileWatch::watch_file()
{
    if (watcher_.files().contains(file_))
        watcher_.removePath(file_);
    if (!file_.isEmpty() && QFileInfo::exists(file_))
        watcher_.addPath(file_);
}

} // namespace orbelin::ui
