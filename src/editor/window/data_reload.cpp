// Keeping up with the data file when another program (a text editor, git, a second Orbelin)
// changes it: the file is read again and the views are rebuilt from it, and a change of the
// user that meets a file changed since the last read or save is not written over it.
#include "dashboard_gui.h"

#include "data_message_box.h"
#include "file_watch.h"
#include "file_name.h"
#include "find_by_name.h"
#include "message_boxes.h"
#include "picker_combo.h"
#include "structure_model.h"
#include "tree_search.h"

#include <QApplication>
#include <QTabWidget>

namespace orbelin::ui {

DashboardGUI::Saved DashboardGUI::write_data()
{
    if (tree_search_)
        tree_search_->data_changed();
    forget_channel_places();
    return report_save(data_file_.save(data));
}

DashboardGUI::Saved DashboardGUI::report_save(const SaveResult& result)
{
    file_watch_->follow(data_file_.pinned());
    if (result.refused == SaveResult::Refusal::ChangedOutside) {
        reload_data();
        show_warning(root, QStringLiteral("Bestand gewijzigd"),
                     QString::fromStdString(data_file_.path())
                         + QStringLiteral(" is buiten Orbelin om gewijzigd en is opnieuw "
                                          "ingelezen. Je wijziging is niet doorgevoerd; doe "
                                          "die zo nodig opnieuw."));
        return Saved::ReadAgain;
    }
    if (result.refused == SaveResult::Refusal::WrittenElsewhere) {
        // The box says where the text went; what stands at the name now is read.
        reload_data();
        show_data_message(root, *result.error);
        return Saved::ReadAgain;
    }
    if (result.backup_notice)
        show_data_message(root, *result.backup_notice);
    if (result.error)
        show_data_message(root, *result.error);
    if (result.ok && result.versions_problem && !told_versions_problem_) {
        told_versions_problem_ = true;
        QString text = QString::fromStdString(*result.versions_problem);
        text[0] = text[0].toUpper();
        show_warning(root, QStringLiteral("Versies niet bewaard"),
                     text + QStringLiteral(".\n\nJe wijziging is opgeslagen. Zolang dit zo blijft, kan "
                                           "Ctrl+Z haar niet terugdraaien."));
    }
    return result.ok ? Saved::Yes : Saved::Failed;
}

void DashboardGUI::reload_data()
{
    // The edit dialog holds its record, which goes with the data it belongs to.
    for (QWidget* dialog : root->findChildren<QWidget*>(QStringLiteral("edit_win")))
        if (dialog->isVisible())
            dialog->close();

    Dashboard loaded = load_data(); // its boxes come while the views still show the old data
    data = std::move(loaded);
    // The steps back led through content this window saw; what the file holds now it did not.
    history_.clear();
    show_new_data();
}

void DashboardGUI::show_new_data()
{
    // The places of the data that was there go with it.
    forget_channel_places();
    data.set_file_name(file_name_of(data_file_.path()));
    // Every view of the old data goes before anything else can draw: the tree reads the data
    // live, and the pickers' lists may hold its names.
    if (tree_model_)
        tree_model_->clear();
    group_cb->set_list({});
    cat_cb->set_list({});
    sub_cb->set_list({});

    update_group_dropdown();
    // The category and subcategory lists of the names typed, as the pickers' handlers make
    // them, without touching the texts.
    if (auto group = find_by_name(&data.groups(), Level::Group, group_cb->name())) {
        const json::ArrayBody* categories = child_list(data.groups()[*group], Level::Group);
        list_in_picker(cat_cb, categories, Level::Category);
        if (auto category = find_by_name(categories, Level::Category, cat_cb->name()))
            list_in_picker(sub_cb, child_list((*categories)[*category], Level::Category),
                           Level::Subcategory);
    }
    if (tree && notebook->currentIndex() == 1)
        populate_tree();
    // What the hints said may no longer hold.
    update_url_hint();
    update_place_hint(group_cb);
}

bool DashboardGUI::on_file_changed()
{
    if (!data_file_.changed_on_disk())
        return true; // Orbelin's own save, or another file in the folder
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    reload_data();
    return true;
}

} // namespace orbelin::ui
