// Stub until the edit dialog lands.
#include "dashboard_gui.h"

namespace orbelin::ui {
void DashboardGUI::edit_selected_item() {}
} // namespace orbelin::ui
