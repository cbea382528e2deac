// Tells when the data file or its folder changed on disk, soon after and without polling.
#pragma once

#include "pinned_path.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace orbelin::ui {

class FileWatch : public QObject {
public:
    // `changed` runs a moment after the last of a burst of changes (a save by another program
    // often comes as several); it returns false when it cannot act now, and is then asked
    // again a little later. Nothing is watched until follow() says where.
    explicit FileWatch(std::function<bool()> changed);

    // Watches the file where the data file's last load or save pinned it (its folder, every
    // link resolved, and its name there), which a load may have moved; nothing when the path led
    // to no folder.
    void follow(const std::optional<PinnedPath>& pinned);

    // Asks `changed` soon, as after a change.
    void check_soon();

private:
    void on_change();
    void watch_file();

    QString file_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    std::function<bool()> changed_;
};

} // namespace orbelin::ui
