// The structure tree's search: typing while the tree has the keyboard, or Ctrl+F on its page,
// opens a small entry over the tree's lower right corner. Each keystroke selects the first row
// from the top whose name holds the text (or whose channel's URL does), opens its closed
// ancestors and scrolls to it; Down and Up, F3 and Shift+F3 go to the next and previous match,
// round the end. The entry stays open while it has the keyboard: Escape, Enter or a click
// elsewhere closes it and leaves the row found selected. F3 and Shift+F3 then go on from the
// selected row with the text searched last. It takes the place of the tree's own type-ahead.
// With a million channels the rows' search keys take most of a second to make: they are made
// a slice at a time after a rebuild of the tree for changed data, while the user has not typed
// yet. A rebuild for unchanged data (a page switch) keeps them, and every change made in the
// editor takes them along.
#pragma once

#include "find_records.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QTreeView;
class QWidget;

namespace orbelin::ui {

class StructureModel;

class TreeSearch : public QObject {
public:
    // `tree` shows `model`, which reads `data`; Ctrl+F works anywhere on `page`. The entry is
    // made a child of the tree's parent, beside the tree. Lives as long as the tree.
    TreeSearch(QTreeView* tree, StructureModel* model, const Dashboard& data, QWidget* page);

    // Shows the entry holding `text`, with the keyboard, and searches for it. The count beside
    // it reads "3 van 12", "geen resultaten", or nothing while the entry is empty.
    void open(const QString& text);

    // The data is about to change (every saving action tells): the next rebuild of the tree
    // makes new keys, unless follow_move takes them along first.
    void data_changed();
    // The one change since the last rebuild or change, saved: the record at `from` moved to
    // `to`, the record at `code` was deleted, its texts were edited, it was added with all it
    // holds, or the lists were sorted. The keys follow it.
    void follow_move(const PathCode& from, const PathCode& to);
    void follow_removal(const PathCode& code);
    void follow_edit(const PathCode& code);
    void follow_addition(const PathCode& code);
    void follow_reorder(const Reordered* known = nullptr);
    // Saved, but nothing changed after all (a move at a list's end): the keys still fit.
    void follow_unchanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets `change` bring the keys up to date with the one change of the data since they were
    // made; when it cannot, new keys are made after the rebuild.
    void follow(const std::function<bool(RecordSearch&)>& change);
    void start_keys();
    // Makes the keys of a slice of the rows, or of all that are left; false when memory ran
    // out (there are no keys then).
    bool make_keys(std::size_t count);
    // Fills found_ with the rows that hold `text`, from the top.
    void find(const QString& text);
    void search();
    // F3 (`by` 1) or Shift+F3 (-1) with the entry closed.
    void search_again(int by);
    void step(int by);
    void show_match();
    void close();
    void place();

    QTreeView* tree_;
    StructureModel* model_;
    const Dashboard& data_;
    QFrame* box_;
    QLineEdit* entry_;
    QLabel* count_;
    QString last_text_;
    // The search keys of the rows: made a slice at a time after a rebuild of the tree for
    // changed data, between the user's actions (or at once, when the user searches first).
    QTimer slicer_;
    std::optional<RecordSearch> records_;
    // The changes of the data since the keys were last made or taken along.
    int changes_ = 0;
    std::vector<std::uint32_t> found_;
    std::size_t at_ = 0;
};

} // namespace orbelin::ui
