// What the application needs before its first widget: the Fusion style and Qt's own Dutch
// texts for standard buttons.
#pragma once

class QApplication;

namespace orbelin::ui {

void prepare_application(QApplication& app);

} // namespace orbelin::ui
