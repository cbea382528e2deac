// Stub until the add page lands.
#include "dashboard_gui.h"

namespace orbelin::ui {
void DashboardGUI::create_add_widgets() {}
void DashboardGUI::update_group_dropdown() {}
void DashboardGUI::on_group_change() {}
void DashboardGUI::on_cat_change() {}
void DashboardGUI::add_channel() {}
} // namespace orbelin::ui
