// Tells when the data file or its folder changed on disk, soon after and without polling.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace orbelin::ui {

class FileWatch : public QObject {
public:
    // `changed` runs a moment after the last of a burst of changes (a save by another program
    // often comes as several); it returns false when it cannot act now, and is then asked
    // again a little later. `path` is the file's name as the system takes it.
    FileWatch(const std::string& path, std::function<bool()> changed);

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
