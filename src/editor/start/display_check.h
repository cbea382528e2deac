// Whether the display that Qt will connect to is named at all. Without one, Qt's X11 and
// Wayland plugins end the program with an abort and advice to reinstall it; the editor says
// what is missing instead, before it creates its QApplication.
#pragma once

namespace orbelin::ui {

// False when QT_QPA_PLATFORM leaves Qt to X11 or Wayland (unset, "xcb", "wayland", or a list of
// those) and neither DISPLAY nor WAYLAND_DISPLAY is set. Other platforms (offscreen, a frame
// buffer, VNC, Windows' own) need neither.
bool display_named();

} // namespace orbelin::ui
