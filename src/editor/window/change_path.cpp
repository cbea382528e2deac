// The one path every change of the data takes, from a button, a key, a drop, undo and redo
// alike: it is made, written at once (or, when the write fails, taken back in memory), recorded
// as a step this window can take back, the tree search's keys are kept in step, and the views
// are rebuilt. Undo, redo and an earlier version write a version's bytes back exactly, through
// the same save with the same checks; the views are then rebuilt as after a re-read.
#include "dashboard_gui.h"

#include "data_message_box.h"
#include "file_name.h"
#include "message_boxes.h"
#include "structure_model.h"
#include "tree_search.h"
#include "undo_notice.h"
#include "version_list.h"
#include "versions_dialog.h"

#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeView>

namespace orbelin::ui {

DashboardGUI::Saved DashboardGUI::apply_change(const Change& change)
{
    const bool in_memory = change.step == Step::Change;
    ChangeOutcome made;
    if (in_memory) {
        made = change.apply();
        if (made.problem) {
            show_data_message(root, *made.problem); // nothing changed: every view still matches
            return Saved::Failed;
        }
        if (!made.changed)
            return Saved::Failed;
    }

    if (tree_search_)
        tree_search_->data_changed();
    forget_channel_places();
    SaveResult result;
    std::optional<Dashboard> written_back;
    bool version_gone = false;
    if (in_memory) {
        result = data_file_.save(data);
    } else if (change.back.no_file) {
        written_back.emplace();
        result = data_file_.save(*written_back);
    } else {
        // The data in memory goes first, its views with it, so that reading the version uses
        // its memory again rather than fresh memory (a quarter of a second at a million
        // channels). Should the write-back fail, the file, unchanged, is read again below.
        if (tree_model_)
            tree_model_->clear();
        data = Dashboard();
        RestoreResult restored = data_file_.restore(change.back.version);
        result = std::move(restored.saved);
        version_gone = restored.unreadable;
        written_back.emplace(std::move(restored.loaded.data));
    }
    const Saved saved = report_save(result);
    if (saved == Saved::Failed && made.undo) {
        made.undo();
        forget_channel_places();
    }
    if (saved != Saved::Yes) {
        // A version that is no longer there cannot be written back, nor anything before it.
        if (version_gone)
            history_.clear();
        if (!in_memory && !change.back.no_file && saved == Saved::Failed) {
            data = load_data(); // what the file still holds; a refusal has read it already
            show_new_data();
        }
        if (in_memory && saved == Saved::Failed && (change.views & TreeView))
            populate_tree();
        return saved;
    }

    const FarSide replaced{result.version, result.created};
    switch (change.step) {
    case Step::Change: history_.changed(replaced, made.row_before, made.row_after); break;
    case Step::Restore: history_.changed(replaced, std::nullopt, std::nullopt); break;
    case Step::Undo: history_.undone(replaced); break;
    case Step::Redo: history_.redone(replaced); break;
    }

    if (!in_memory) {
        unusable_file_line_.show({}); // the file now holds what was read whole
        data = std::move(*written_back);
        show_new_data();
        if (tree && notebook->currentIndex() == 1 && change.back.there)
            select_moved_row(*change.back.there);
        return saved;
    }
    if (tree_search_ && made.follow)
        made.follow(*tree_search_);
    if (change.views & TreeView)
        populate_tree();
    if (change.views & GroupList)
        update_group_dropdown();
    if ((change.views & SelectRowAfter) && made.row_after)
        select_moved_row(*made.row_after);
    return saved;
}

void DashboardGUI::undo()
{
    if (!history_.can_undo()) {
        QApplication::beep();
        return;
    }
    apply_change(Change{Step::Undo, {}, history_.next_undo(), NoViews});
}

void DashboardGUI::redo()
{
    if (!history_.can_redo()) {
        QApplication::beep();
        return;
    }
    apply_change(Change{Step::Redo, {}, history_.next_redo(), NoViews});
}

void DashboardGUI::restore_version(const std::string& version)
{
    UndoStep back;
    back.version = version;
    if (apply_change(Change{Step::Restore, {}, back, NoViews}) == Saved::Yes)
        show_undo_notice(QStringLiteral("Eerdere versie teruggezet."));
}

void DashboardGUI::show_versions()
{
    open_versions_dialog(root, summarize_versions(data_file_.path()),
                         [this](const std::string& version) { restore_version(version); });
}

void DashboardGUI::show_undo_notice(const QString& text)
{
    if (undo_notice_)
        undo_notice_->show_text(text);
}

void DashboardGUI::add_history_keys()
{
    // A text field keeps its own undo and redo of typing; everywhere else they are the data's.
    auto add = [this](const QKeySequence& keys, void (QLineEdit::*in_field)(), void (DashboardGUI::*command)()) {
        auto* shortcut = new QShortcut(keys, root);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, root, [this, in_field, command] {
            auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            if (field && in_field) {
                (field->*in_field)();
                return;
            }
            (this->*command)();
        });
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Z), &QLineEdit::undo, &DashboardGUI::undo);
    add(QKeySequence(Qt::CTRL | Qt::Key_Y), &QLineEdit::redo, &DashboardGUI::redo);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &QLineEdit::redo, &DashboardGUI::redo);
    add(QKeySequence(Qt::CTRL | Qt::Key_H), nullptr, &DashboardGUI::show_versions);
}

} // namespace orbelin::ui
