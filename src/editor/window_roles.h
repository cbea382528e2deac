// The roles that screen readers hear for the editor's own windows. The main window and the
// edit dialog are plain widgets, which Qt presents as a "client" area (AT-SPI: a filler); here
// they are a frame and a dialog, named by their titles.
#pragma once

namespace orbelin::ui {

// Call once, before the first widget is made: Qt keeps a widget's accessible interface once
// it has been asked for.
void install_window_roles();

} // namespace orbelin::ui
