// The data file of a start from the desktop's menu, where there is no working directory worth
// the name: the file edited last, remembered in the user's configuration
// (~/.config/orbelin/orbelin.conf), or one the user picks in the desktop's file chooser.
#pragma once

#include <QString>

#include <optional>

namespace orbelin::ui {

// The file remembered as edited last, while it still exists. Needs no QApplication.
std::optional<QString> last_file();
// Remembers `path`, made absolute, as the file edited last.
void remember_last_file(const QString& path);

// Asks with the desktop's file chooser (its own where the platform offers one) which data file
// to open, or where to make a new one: an existing file or a new name may be given. Starts in
// the folder of the file edited last, else in the home folder. Nothing when the user cancels.
std::optional<QString> ask_for_data_file();

} // namespace orbelin::ui
