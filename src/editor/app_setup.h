// What the application needs before its first widget: the Fusion style (with colour emoji),
// Qt's own Dutch texts for standard buttons, and the default font with its emoji fallback.
#pragma once

class QApplication;

namespace orbelin::ui {

void prepare_application(QApplication& app);

} // namespace orbelin::ui
