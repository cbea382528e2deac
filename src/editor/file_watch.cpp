#include "file_watch.h"

#include "argument_bytes.h"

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

FileWatch::FileWatch(const std::string& path, std::function<bool()> changed)
    : file_(QFileInfo(path_text(path)).absoluteFilePath()),
      changed_(std::move(changed))
{
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] {
        if (!changed_())
            quiet_.start(kRetryMs);
    });
    // Editors, git and Orbelin itself replace the file by a rename, which only its folder
    // sees; a change in place only the file's own watch sees.
    watcher_.addPath(QFileInfo(file_).absolutePath());
    watch_file();
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &FileWatch::on_change);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::on_change);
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
    if (QFileInfo::exists(file_))
        watcher_.addPath(file_);
}

} // namespace orbelin::ui
