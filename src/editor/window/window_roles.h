// The roles that screen readers hear for the editor's own windows. The main window and the
// edit dialog are plain widgets, which Qt presents as a "client" area (AT-SPI: a filler); here
// they are a frame and a dialog, named by their titles. A line that tells something without
// taking the keyboard is an alert, which screen readers read out as it appears.
#pragma once

class QWidget;

namespace orbelin::ui {

// Call once, before the first widget is made: Qt keeps a widget's accessible interface once
// it has been asked for.
void install_window_roles();

// Makes `widget` an alert, named by its accessible name; before its accessible interface is
// first asked for (as it is made).
void present_as_alert(QWidget* widget);
// Has screen readers read out the alert `widget` now: it has appeared or says something new.
void announce_alert(QWidget* widget);

} // namespace orbelin::ui
