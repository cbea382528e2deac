// The running editor: owns the main window's content and the dashboard data.
// Its member functions are spread over one source file per page or dialog:
//   window/dashboard_gui.cpp       constructor, data file, notebook
//   window/change_path.cpp         the one path of every change: save or take back, the undo
//                                  step, the search keys, the views; undo, redo, earlier versions
//   window/data_reload.cpp         keeping up with the data file when it changes on disk
//   add_page/add_page.cpp          the add form, its pickers, add_channel and import_channels
//   add_page/add_hints.cpp         the add form's lines on a known channel and a near name
//   structure_page/manage_page.cpp the structure tree, moving, sorting and deleting
//   dialogs/edit_dialog.cpp        the edit dialog and its two save actions
//   dialogs/import_dialog.cpp      Ctrl+I, a dropped file and the import dialog
#pragma once

#include "add_channel_records.h"
#include "channel_places.h"
#include "dashboard.h"
#include "data_file.h"
#include "message.h"
#include "move_to_parent.h"
#include "undo_history.h"
#include "unusable_file_line.h"

#include <QModelIndex>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QString;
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
class UndoNotice;

// What one command did to the data in memory, for the one path every change takes.
struct ChangeOutcome {
    std::optional<Message> problem; // nothing changed: the box that says why
    bool changed = true;            // false: nothing to write (a record moved where it stands)
    Undo undo;                      // takes the change back in memory when its save fails
    // The record the change touched, where it stood before and stands after.
    std::optional<PathCode> row_before, row_after;
    // Keeps the tree search's keys in step once the change is saved.
    std::function<void(TreeSearch&)> follow;
};

// The views a change rebuilds once it is made: the tree (also when its save failed, so that it
// matches the data taken back) and, after a saved change, the group picker's list.
enum ChangedViews : unsigned { NoViews = 0, TreeView = 1, GroupList = 2, SelectRowAfter = 4 };

// The data role of a tree row that holds its path code, as a QString.
inline constexpr int PathCodeRole = 0x0100 + 1; // Qt::UserRole + 1
// The data role of a tree row that holds its record's name as shown, without symbol or
// brackets.
inline constexpr int NameRole = 0x0100 + 2;
// The data role of a channel row that holds its URL as stored (as shown: cut when very long);
// no value for other rows, or a channel without a text URL.
inline constexpr int UrlRole = 0x0100 + 3;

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
    // Ctrl+Z and Ctrl+Y (also Ctrl+Shift+Z): the last change made in this window taken back,
    // or made again, written at once as every change is.
    void undo();
    void redo();
    // Ctrl+H: "Eerdere versies", from which any earlier version is written back as a change.
    void show_versions();
    // Writes the version at `version` back in place of the file, as a change.
    void restore_version(const std::string& version);
    void update_group_dropdown();
    void on_group_change();
    void on_cat_change();
    void add_channel();
    // Files `channels` last under the three names as one change, written at once, and says
    // how many went where; the import's "Importeren".
    void import_channels(const std::string& group, const std::string& category,
                         const std::string& subcategory, const std::vector<ChannelTexts>& channels);
    // Asks for an export with the file chooser when `path` is empty, reads it and shows the
    // import dialog (import_dialog.cpp).
    void open_import(const QString& path = {});
    // Ctrl+I and a file dropped on the window open the import.
    void set_up_import();
    // The hint under the URL entry: where the file holds that channel already, or that the
    // text is not a channel's URL.
    void update_url_hint();
    // The hint under the pickers: a near name for the name typed in `typed_in` (else in another
    // picker), which Down in its picker offers first.
    void update_place_hint(PickerComboBox* typed_in);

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
    QLabel* url_hint = nullptr;
    QLabel* place_hint = nullptr;
    QTreeView* tree = nullptr;
    // Under the tree: the selected channel's URL.
    QLabel* channel_url_line = nullptr;

private:
    enum class Saved { Yes, Failed, ReadAgain };
    // What a write does: a change in memory saved, or an earlier version written back.
    enum class Step { Change, Undo, Redo, Restore };
    struct Change {
        Step step = Step::Change;
        std::function<ChangeOutcome()> apply; // Step::Change: makes it in memory
        UndoStep back;                        // otherwise: what is written back
        unsigned views = NoViews;             // Step::Change: what it rebuilds
    };
    // The one path of every change: makes it, saves it or takes it back, records the step,
    // keeps the search keys in step and rebuilds the views. Yes only when it was saved;
    // Failed also when nothing was changed (its box has been shown).
    Saved apply_change(const Change& change);
    // The boxes of a save's result, the refusal's re-read included.
    Saved report_save(const SaveResult& result);
    // After data was replaced whole (a re-read, a version written back): every view anew.
    void show_new_data();
    // save_data's work: ReadAgain when the file had changed on disk and `data` now holds what
    // it holds (the change is gone with the old data).
    Saved write_data();
    // The watch's report of a change on disk: reads the file again when it is no longer what
    // was last read or saved (not after Orbelin's own saves). False while a box or the edit
    // dialog is open, whose work the data must stay for.
    bool on_file_changed();

    // The notice after a change that is easy to make by mistake, with its undo button.
    void show_undo_notice(const QString& text);
    // Ctrl+Z, Ctrl+Y and Ctrl+H in the whole window; in a text field Ctrl+Z and Ctrl+Y act on
    // its typing.
    void add_history_keys();
    // Lists the names of `list`'s records in `picker`, or none when the memory left cannot
    // hold them (after a box that says so).
    void list_in_picker(PickerComboBox* picker, const json::ArrayBody* list, Level level);

    // Where each channel stands, for the add page's hint and the import: made anew after every
    // change of the data, a slice at a time between events while the add page is shown, and
    // finished at once when a hint or an import needs it sooner.
    const ChannelPlaces& channel_places();
    // The data changed (every saving action, a reload, a change taken back): the places go.
    void forget_channel_places();
    void make_channel_places_later();
    std::unique_ptr<ChannelPlaces> channel_places_;
    QTimer* places_slicer_ = nullptr;

    DataFile data_file_;
    UndoHistory history_;
    bool told_versions_problem_ = false; // said once a run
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
    QPointer<UndoNotice> undo_notice_;
};

} // namespace orbelin::ui
