// A tree view that the keyboard enters shows a focus frame on its current row, which Qt makes
// the first row when there is none; but that row is not selected, and the buttons beside the
// tree act on the selected row. Entered with Tab or Shift+Tab with no row selected, the tree
// selects the row the user sees the frame on; the keyboard coming back to it for any other
// reason selects nothing.
#pragma once

class QTreeView;

namespace orbelin::ui {

void select_focus_row_on_entry(QTreeView* tree);

} // namespace orbelin::ui
