// The running editor: owns the main window's content and the dashboard data.
// Its member functions are spread over one source file per page or dialog:
//   dashboard_gui.cpp   constructor, data file, notebook
//   add_page.cpp        the add form, its pickers and add_channel
//   manage_page.cpp     the structure tree, moving, sorting and deleting
//   edit_dialog.cpp     the edit dialog and its two save actions
//   data_reload.cpp     keeping up with the data file when it changes on disk
#pragma once

#include "dashboard.h"
#include "data_file.h"
#include "move_to_parent.h"
#include "unusable_file_line.h"

#include <QModelIndex>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QStyle;
class QTabWidget;
class QTreeView;
class QWidget;

namespace orbelin::ui {

class FileWatch;
class PickerComboBox;
class ReadAhead;
class StructureModel;
class TreeSearch;

// The data role of a tree row that holds its path code, as a QString.
inline constexpr int PathCodeRole = 0x0100 + 1; // Qt::UserRole + 1
// The data role of a tree row that holds its record's name as shown, without symbol or
// brackets.
inline constexpr int NameRole = 0x0100 + 2;

class DashboardGUI {
public:
    // `root` is the main window; it must outlive this object. `named_file` is the data file
    // named on the command line, which the window's title then names too; without it, the
    // data file is data.js in the current working directory.
    // The structure page's widgets are built at once, or, for a quicker first picture, when
    // `create_manage_widgets` is first called (also by showing the page).
    // With `read_ahead` (made for the same `named_file`), the first load_data takes the file
    // and its load from there instead of reading it.
    enum class StructurePage { Now, Later };
    explicit DashboardGUI(QWidget* root, std::optional<std::string> named_file = std::nullopt,
                          StructurePage structure_page = StructurePage::Now,
                          ReadAhead* read_ahead = nullptr);
    DashboardGUI(const DashboardGUI&) = delete;
    DashboardGUI& operator=(const DashboardGUI&) = delete;
    ~DashboardGUI();

    Dashboard load_data();
    // Writes `data`; false (after showing the error box) when the write failed. A file changed
    // on disk since it was last read or saved is not written over: it is read again instead.
    bool save_data();
    // Reads the data file again and rebuilds the views from it: the pickers' lists and, when
    // shown, the tree. The texts typed in the add form stay; an open edit dialog closes.
    void reload_data();

    void create_add_widgets();
    void create_manage_widgets(); // once; later calls do nothing
    void on_tab_change();
    void populate_tree();
    void edit_selected_item();
    void move_item(int direction);
    // Moves the record at `code` to another place, in another parent or its own list: written
    // at once, the tree rebuilt and the moved row selected. A namesake in the new parent
    // refuses it with a box; a place where it already stands changes nothing.
    void move_item_to(const PathCode& code, const Destination& to);
    // After a move has rebuilt the tree: selects the row at `code` and shows it.
    void select_moved_row(const PathCode& code);
    // Every row below `item` (the whole tree when `item` is invalid), listed as the rows'
    // direct children first, then each child's own listing in turn.
    QList<QModelIndex> get_all_tree_children(QTreeView* tree, const QModelIndex& item = {});
    void sort_alphabetically();
    void delete_selected_item();
    void update_group_dropdown();
    void on_group_change();
    void on_cat_change();
    void add_channel();

    QWidget* root = nullptr;
    QStyle* style = nullptr;
    Dashboard data;
    QTabWidget* notebook = nullptr;
    QWidget* tab_add = nullptr;
    QWidget* tab_manage = nullptr;
    PickerComboBox* group_cb = nullptr;
    PickerComboBox* cat_cb = nullptr;
    PickerComboBox* sub_cb = nullptr;
    QLineEdit* name_entry = nullptr;
    QLineEdit* desc_entry = nullptr;
    QLineEdit* url_entry = nullptr;
    QTreeView* tree = nullptr;

private:
    enum class Saved { Yes, Failed, ReadAgain };
    // save_data's work: ReadAgain when the file had changed on disk and `data` now holds what
    // it holds (the change is gone with the old data).
    Saved write_data();
    // The watch's report of a change on disk: reads the file again when it is no longer what
    // was last read or saved (not after Orbelin's own saves). False while a box or the edit
    // dialog is open, whose work the data must stay for.
    bool on_file_changed();

    // Shows a failed save's boxes and tells whether the caller may go on; on failure `undo`
    // takes the change back so that memory matches the file.
    bool save_or_undo(const Undo& undo);
    // Lists the names of `list`'s records in `picker`, or none when the memory left cannot
    // hold them (after a box that says so).
    void list_in_picker(PickerComboBox* picker, const json::ArrayBody* list, Level level);

    DataFile data_file_;
    UnusableFileLine unusable_file_line_; // at the top of both pages while the file cannot be used
    ReadAhead* read_ahead_ = nullptr;
    std::unique_ptr<FileWatch> file_watch_;

    // --- Structure page (manage_page.cpp) ---
    // The tree's model reads `data`, so it is owned here and goes before `data` does; the
    // tree, which outlives this object inside the main window, then shows nothing.
    struct StructureModelDeleter {
        void operator()(StructureModel* model) const;
    };
    std::unique_ptr<StructureModel, StructureModelDeleter> tree_model_;
    // The tree's search, told of every change of the data: its keys outlast a rebuild of the
    // tree that follows none, or a move.
    QPointer<TreeSearch> tree_search_;
};

} // namespace orbelin::ui
