// What the application needs before its first widget: its name and version, Qt's own
// Dutch texts, the Fusion style (with colour emoji), and the default font with its emoji
// fallback.
#pragma once

class QApplication;
class QCoreApplication;

namespace orbelin::ui {

// Name, version and Qt's Dutch texts (message box buttons, the command line parser's words);
// all that reading the command line needs, without a display.
void prepare_core_application(QCoreApplication& app);
void prepare_application(QApplication& app);

} // namespace orbelin::ui
