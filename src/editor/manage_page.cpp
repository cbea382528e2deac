// Stub until the structure page lands.
#include "dashboard_gui.h"

namespace orbelin::ui {
void DashboardGUI::create_manage_widgets() {}
void DashboardGUI::populate_tree() {}
void DashboardGUI::move_item(int) {}
QList<QModelIndex> DashboardGUI::get_all_tree_children(QTreeView*, const QModelIndex&) { return {}; }
void DashboardGUI::sort_alphabetically() {}
void DashboardGUI::delete_selected_item() {}
} // namespace orbelin::ui
