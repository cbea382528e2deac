#include "tree_search.h"

#include "spoken_name.h"
#include "structure_model.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTreeView>

#include <algorithm>
#include <cstdint>
#include <new>

namespace orbelin::ui {

namespace {

// The row numbers from the top level down to `row`: in the order of the tree's rows when
// compared.
std::vector<int> rows_down_to(QModelIndex row)
{
    std::vector<int> rows;
    for (; row.isValid(); row = row.parent())
        rows.insert(rows.begin(), row.row());
    return rows;
}

// The rows whose search keys are made at one time between the user's actions: some tens of
// milliseconds of work.
constexpr std::size_t kSlice = 20000;

// Text typed into the tree that starts a search: printable, without Ctrl, Alt or Meta. A
// space keeps its meaning in the tree (selecting the current row).
bool starts_search(const QKeyEvent* key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QList<uint> text = key->text().toUcs4(); // an emoji is two UTF-16 units
    return !text.isEmpty() && QChar::isPrint(text.front()) && !QChar::isSpace(text.front());
}

} // namespace

TreeSearch::TreeSearch(QTreeView* tree, StructureModel* model, const Dashboard& data,
                       QWidget* page)
    : QObject(tree), tree_(tree), model_(model), data_(data)
{
    // Beside the tree in its frame, over its rows, outside the frame's layout: it moves
    // nothing, and a screen reader finds it among the frame's children (a tree lists only its
    // rows as its own).
    box_ = new QFrame(tree->parentWidget());
    box_->setFrameShape(QFrame::StyledPanel);
    box_->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(4, 4, 4, 4);
    entry_ = new QLineEdit(box_);
    entry_->setAccessibleName(QStringLiteral("Zoeken"));
    entry_->setMinimumWidth(entry_->fontMetrics().averageCharWidth() * 18);
    count_ = new QLabel(box_);
    row->addWidget(entry_);
    row->addWidget(count_);
    box_->hide();

    connect(entry_, &QLineEdit::textEdited, this, &TreeSearch::search);
    slicer_.setInterval(0);
    connect(&slicer_, &QTimer::timeout, this, [this] { make_keys(kSlice); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        found_.clear();
        if (box_->isVisible())
            close();
        // A tree left empty (too large for the memory left, or for data read again) shows
        // nothing to find; the keys of unchanged data still fit.
        if (changes_ > 0 || !records_ || model_->rowCount() == 0)
            start_keys();
        changes_ = 0;
    });
    // The model and the data go before the tree does (DashboardGUI owns them): from then on
    // there is nothing to search.
    connect(model_, &QObject::destroyed, this, [this] {
        slicer_.stop();
        records_.reset();
        found_.clear();
        model_ = nullptr;
        box_->hide();
    });
    auto* find = new QShortcut(QKeySequence::Find, page);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        if (model_)
            open({});
    });
    // F3 and Shift+F3 also once the entry has closed, with the text searched last.
    for (const auto& [keys, by] : {std::pair{QKeySequence(Qt::Key_F3), 1},
                                   std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F3), -1}}) {
        auto* next = new QShortcut(keys, page);
        next->setContext(Qt::WidgetWithChildrenShortcut);
        connect(next, &QShortcut::activated, this, [this, by] {
            if (!model_)
                return;
            if (box_->isVisible())
                step(by);
            else
                search_again(by);
        });
    }

    tree->installEventFilter(this);
    entry_->installEventFilter(this);
}

void TreeSearch::open(const QString& text)
{
    entry_->setText(text);
    box_->show();
    box_->raise();
    place();
    entry_->setFocus(Qt::OtherFocusReason);
    search();
}

bool TreeSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_) {
        if (event->type() == QEvent::Resize)
            place();
        if (event->type() == QEvent::KeyPress && model_
            && starts_search(static_cast<QKeyEvent*>(event))) {
            open(static_cast<QKeyEvent*>(event)->text());
            return true;
        }
        return false;
    }
    if (watched != entry_)
        return false;
    if (event->type() == QEvent::FocusOut && box_->isVisible()) {
        // A click elsewhere; a menu of the entry's own, or another window for a while, keeps it
        // open.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            close();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Down: step(1); return true;
    case Qt::Key_Up: step(-1); return true;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        close();
        return true;
    default: return false;
    }
}

void TreeSearch::data_changed()
{
    ++changes_;
}

void TreeSearch::follow(const std::function<bool(RecordSearch&)>& change)
{
    if (changes_ != 1 || !records_ || !records_->complete())
        return; // new keys are made after the rebuild
    try {
        if (change(*records_))
            changes_ = 0;
        else
            records_.reset();
    } catch (const std::bad_alloc&) {
        records_.reset();
    }
}

void TreeSearch::follow_move(const PathCode& from, const PathCode& to)
{
    follow([&](RecordSearch& keys) { return keys.follow_move(data_, from, to); });
}

void TreeSearch::follow_removal(const PathCode& code)
{
    follow([&](RecordSearch& keys) { return keys.follow_removal(data_, code); });
}

void TreeSearch::follow_edit(const PathCode& code)
{
    follow([&](RecordSearch& keys) { return keys.follow_edit(data_, code); });
}

void TreeSearch::follow_addition(const PathCode& code)
{
    follow([&](RecordSearch& keys) { return keys.follow_addition(data_, code); });
}

void TreeSearch::follow_reorder(const Reordered* known)
{
    follow([&](RecordSearch& keys) { return keys.follow_reorder(data_, known); });
}

void TreeSearch::follow_unchanged()
{
    follow([](RecordSearch&) { return true; });
}

void TreeSearch::start_keys()
{
    records_.reset();
    slicer_.stop();
    if (model_->rowCount() == 0)
        return;
    records_.emplace(data_);
    slicer_.start();
}

bool TreeSearch::make_keys(std::size_t count)
{
    if (!records_)
        return false;
    try {
        if (records_->add_more(data_, count))
            slicer_.stop();
        return true;
    } catch (const std::bad_alloc&) {
        records_.reset(); // too little memory to search: nothing is found
        slicer_.stop();
        return false;
    }
}

void TreeSearch::find(const QString& text)
{
    found_.clear();
    at_ = 0;
    if (!text.isEmpty() && records_ && make_keys(records_->complete() ? 0 : SIZE_MAX)) {
        try {
            found_ = records_->find(text.toStdString());
        } catch (const std::bad_alloc&) {
            found_.clear();
        }
    }
}

void TreeSearch::search()
{
    find(entry_->text());
    if (!entry_->text().isEmpty())
        last_text_ = entry_->text();
    show_match();
}

void TreeSearch::search_again(int by)
{
    // The data may have changed since: found anew, from the row selected now on.
    find(last_text_);
    if (found_.empty())
        return;
    const std::vector<int> here = rows_down_to(selected_row(tree_));
    const auto after = [&](std::uint32_t match) {
        const std::vector<int> there = rows_down_to(model_->index_of(records_->code(match)));
        return by > 0 ? there > here : there >= here;
    };
    // The matches run from the top: the first one past the selected row, or the last before it.
    const auto first_after = std::partition_point(
        found_.begin(), found_.end(), [&](std::uint32_t match) { return !after(match); });
    const std::size_t count = found_.size();
    if (by > 0)
        at_ = first_after == found_.end() ? 0 : static_cast<std::size_t>(first_after - found_.begin());
    else
        at_ = (static_cast<std::size_t>(first_after - found_.begin()) + count - 1) % count;
    show_match();
}

void TreeSearch::step(int by)
{
    if (found_.empty())
        return;
    const std::size_t count = found_.size();
    at_ = by > 0 ? (at_ + 1) % count : (at_ + count - 1) % count;
    show_match();
}

void TreeSearch::show_match()
{
    QString spoken;
    if (found_.empty()) {
        count_->setText(entry_->text().isEmpty() ? QString() : QStringLiteral("geen resultaten"));
        spoken = count_->text();
    } else {
        count_->setText(QStringLiteral("%1 van %2").arg(at_ + 1).arg(found_.size()));
        const QModelIndex row = model_->index_of(records_->code(found_[at_]));
        if (row.isValid()) {
            tree_->selectionModel()->setCurrentIndex(
                row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            tree_->scrollTo(row); // opens its closed ancestors too
            spoken = spoken_name(row.data(Qt::DisplayRole).toString()) + QStringLiteral(", ")
                + count_->text();
        }
    }
    place();
    // A screen reader stays on the entry; it hears the row reached through the entry's
    // description.
    entry_->setAccessibleDescription(spoken);
    QAccessibleEvent changed(entry_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void TreeSearch::close()
{
    // The keyboard goes back to the tree before the entry goes, which would hand it on.
    if (entry_->hasFocus())
        tree_->setFocus(Qt::OtherFocusReason);
    box_->hide();
}

void TreeSearch::place()
{
    box_->adjustSize();
    const QRect rows(tree_->mapTo(box_->parentWidget(), tree_->viewport()->geometry().topLeft()),
                     tree_->viewport()->size());
    box_->move(std::max(rows.left(), rows.right() - box_->width() - 4),
               std::max(rows.top(), rows.bottom() - box_->height() - 4));
}

} // namespace orbelin::ui
