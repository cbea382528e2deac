// What the application needs before its first widget: its name and version, the Fusion style
// (with colour emoji), and the default font with its emoji fallback; and what waits until it
// is needed or until the window shows its first picture.
#pragma once

#include <functional>

class QWidget;

namespace orbelin::ui {

// Name and version; all that reading the command line needs, without a display.
void prepare_core_application();
void prepare_application(); // once the QApplication exists

// Qt's own Dutch texts: the message boxes' buttons ("Ja", "Nee", "OK"), the entries' context
// menus, the command line parser's words. Loaded into the running application at the first
// call, which the boxes make themselves; the editor loads them once its window is shown.
void load_qt_translations();

// Runs `work` once, after `window` has shown its first picture.
void after_first_frame(QWidget* window, std::function<void()> work);

} // namespace orbelin::ui
