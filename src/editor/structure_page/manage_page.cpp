// The structure page: the tree of the whole dashboard and the button column beside it, with
// moving, sorting and deleting. Editing lives in edit_dialog.cpp.
#include "dashboard_gui.h"

#include "change_in_words.h"
#include "channel_url_actions.h"
#include "data_message_box.h"
#include "delete_record.h"
#include "emoji_row_delegate.h"
#include "fonts.h"
#include "message_boxes.h"
#include "move_record.h"
#include "plain_button.h"
#include "record_counts.h"
#include "sort_records.h"
#include "structure_model.h"
#include "tree_context_menu.h"
#include "tree_focus.h"
#include "tree_drag.h"
#include "tree_drag_view.h"
#include "tree_move_keys.h"
#include "tree_search.h"
#include "undo_notice.h"
#include "view_memory.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace orbelin::ui {

namespace {

struct ColumnButton {
    QString text;
    bool bold;
    QString background;
    QString foreground;
};

void add_column_button(QVBoxLayout* column, QWidget* parent, const ColumnButton& button_look,
                       std::function<void()> command)
{
    QPushButton* button = make_plain_button(
        parent, button_look.text, helvetica_with_desktop(9, button_look.bold),
        PlainButtonLook{button_look.background, button_look.foreground, 14, 4, true});
    QObject::connect(button, &QPushButton::clicked, button, std::move(command));
    column->addSpacing(4);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addSpacing(4);
}

void add_separator(QVBoxLayout* column, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addSpacing(8);
    column->addWidget(line);
    column->addSpacing(8);
}

// Whether the record at `parent` holds the one at `child` directly.
bool is_parent_of(const PathCode& parent, const PathCode& child)
{
    return child.depth() == parent.depth() + 1
           && std::equal(parent.index.begin(), parent.index.begin() + parent.depth(), child.index.begin());
}

void warn_row_gone(QWidget* parent)
{
    show_warning(parent, QStringLiteral("Niet gevonden"),
                 QStringLiteral("Dit onderdeel staat niet meer op die plaats in de data. "
                                "De structuur is opnieuw opgebouwd."));
}

} // namespace

void DashboardGUI::create_manage_widgets()
{
    if (tree)
        return;
    auto* page = new QVBoxLayout(tab_manage);
    page->setContentsMargins(0, 0, 0, 0); // the page's own padding is its contents margins
    page->setSpacing(0);
    page->addWidget(unusable_file_line_.make_line(tab_manage));

    auto* instruction = new QLabel(
        QStringLiteral("Selecteer een onderdeel om te bewerken, verplaatsen of verwijderen:"),
        tab_manage);
    page->addWidget(instruction, 0, Qt::AlignLeft);
    page->addSpacing(5);

    auto* main_frame = new QWidget(tab_manage);
    auto* main_row = new QHBoxLayout(main_frame);
    main_row->setContentsMargins(0, 0, 0, 0);
    main_row->setSpacing(0);
    page->addWidget(main_frame, 1);

    auto* tree_frame = new QWidget(main_frame);
    auto* tree_row = new QHBoxLayout(tree_frame);
    tree_row->setContentsMargins(0, 0, 0, 0);
    tree_row->setSpacing(0);
    main_row->addWidget(tree_frame, 1);

    tree = new DragShowingTreeView(tree_frame);
    auto* model = new MovableStructureModel(
        data, [this](const PathCode& code, const Destination& to) { move_item_to(code, to); });
    tree_model_.reset(model);
    tree->setModel(model);
    // A screen reader names the tree by its heading.
    tree->setAccessibleName(tree_model_->headerData(0, Qt::Horizontal).toString());
    tree->setItemDelegate(new EmojiRowDelegate(tree));
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setUniformRowHeights(true); // keeps a rebuild fast with a million rows
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scrollbar stands beside the tree at all times, also while there is nothing to scroll.
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tree->header()->setSectionsMovable(false);
    select_focus_row_on_entry(tree);
    tree->setDragDropMode(QAbstractItemView::InternalMove);
    tree->setDropIndicatorShown(true);
    tree_row->addWidget(tree, 1);
    // Made with the tree, so that Tab goes on from the search entry as from the tree.
    tree_search_ = new TreeSearch(tree, tree_model_.get(), data, tab_manage);
    auto* move_keys = new TreeMoveKeys(tree, model, [this](const PathCode& code, const Destination& to) {
        move_item_to(code, to);
    });
    undo_notice_ = new UndoNotice(tree, [this] { undo(); });
    new TreeContextMenu(tree, TreeMenuCommands{[this] { undo(); }, [this] { redo(); }, [this] { show_versions(); },
                                               [this] { return history_.can_undo(); },
                                               [this] { return history_.can_redo(); }, move_keys,
                                               [](QMenu& menu, const QModelIndex& row) {
                                                   const QString url = row.data(UrlRole).toString();
                                                   if (!url.isEmpty())
                                                       add_channel_url_actions(&menu, url);
                                               }});

    // The selected channel's URL, under the tree; other rows show none.
    channel_url_line = new QLabel(tab_manage);
    channel_url_line->setObjectName(QStringLiteral("channel_url_line"));
    channel_url_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    channel_url_line->setFocusPolicy(Qt::NoFocus);
    // Its line stays, empty for other rows, so that the tree keeps its size as rows are chosen.
    channel_url_line->setMinimumHeight(channel_url_line->sizeHint().height());
    page->addWidget(channel_url_line);
    auto show_url = [this] {
        const QString url = selected_row(tree).data(UrlRole).toString();
        channel_url_line->setText(url);
        channel_url_line->setToolTip(url);
    };
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged, channel_url_line, show_url);
    QObject::connect(model, &QAbstractItemModel::modelReset, channel_url_line, show_url);

    auto* btn_frame = new QWidget(main_frame);
    auto* column = new QVBoxLayout(btn_frame);
    column->setContentsMargins(10, 0, 0, 0);
    column->setSpacing(0);
    main_row->addWidget(btn_frame, 0);

    const QString slate = QStringLiteral("#334155");
    const QString white = QStringLiteral("#ffffff");
    add_column_button(column, btn_frame, {QStringLiteral("⬆️ Omhoog"), true, slate, white},
                      [this] { move_item(-1); });
    add_column_button(column, btn_frame, {QStringLiteral("⬇️ Omlaag"), true, slate, white},
                      [this] { move_item(1); });
    add_separator(column, btn_frame);
    add_column_button(column, btn_frame,
                      {QStringLiteral("✏️ Bewerken"), true, QStringLiteral("#f59e0b"),
                       QStringLiteral("#0f172a")},
                      [this] { edit_selected_item(); });
    add_column_button(column, btn_frame,
                      {QStringLiteral("🗑️ Verwijderen"), true, QStringLiteral("#ef4444"), white},
                      [this] { delete_selected_item(); });
    add_separator(column, btn_frame);
    add_column_button(column, btn_frame,
                      {QStringLiteral("🔤 A-Z Sorteren"), false, QStringLiteral("#475569"), white},
                      [this] { sort_alphabetically(); });
    column->addStretch(1);
}

void DashboardGUI::StructureModelDeleter::operator()(StructureModel* model) const
{
    delete model; // a view of a deleted model falls back to an empty one
}

void DashboardGUI::populate_tree()
{
    // Every row is open, so the tree lays out one for every record.
    if (!room_for_view(root, data_file_.path(), data, View::Tree, count_records(data).total())) {
        tree_model_->clear();
        return;
    }
    // A reset drops every row, the selection and the current row; all rows are then open.
    tree_model_->rebuild();
    tree->expandAll();
}

void DashboardGUI::move_item(int direction)
{
    const QModelIndex row = selected_row(tree);
    if (!row.isValid())
        return;
    std::optional<PathCode> code = path_code_of(row);
    if (!code || !locate(data, *code)) {
        warn_row_gone(root);
        populate_tree();
        return;
    }
    // A record already first or last moves nothing, but the file is written all the same; the
    // search keys then still fit, and making them anew would hold up the next key typed for
    // most of a second.
    apply_change(Change{Step::Change, [&] {
                            MoveOutcome moved = move_record(data, *code, direction);
                            ChangeOutcome made{std::move(moved.problem), true, std::move(moved.undo), *code,
                                               moved.target, {}};
                            if (moved.target)
                                made.follow = [from = *code, to = *moved.target](TreeSearch& search) {
                                    search.follow_move(from, to);
                                };
                            else
                                made.follow = [](TreeSearch& search) { search.follow_unchanged(); };
                            return made;
                        },
                        {}, TreeView | SelectRowAfter});
}

void DashboardGUI::select_moved_row(const PathCode& code)
{
    // Path codes are unique, so the moved row is found from its code directly rather than by
    // scanning every row (which takes long with a million channels).
    const QModelIndex target = tree_model_->index_of(code);
    if (!target.isValid())
        return;
    tree->selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree->scrollTo(target); // opens closed ancestors too; the keyboard focus stays put
}

void DashboardGUI::move_item_to(const PathCode& code, const Destination& to)
{
    if (!locate(data, code)) {
        warn_row_gone(root);
        populate_tree();
        return;
    }
    std::string moved_name;
    const Saved saved = apply_change(Change{Step::Change, [&] {
                                                RelocateOutcome moved = move_to_parent(data, code, to);
                                                ChangeOutcome made{std::move(moved.problem), moved.target.has_value(),
                                                                   std::move(moved.undo), code, moved.target, {}};
                                                if (moved.target) {
                                                    moved_name = place_of(data, *moved.target);
                                                    made.follow = [code, at = *moved.target](TreeSearch& search) {
                                                        search.follow_move(code, at);
                                                    };
                                                }
                                                return made;
                                            },
                                            {}, TreeView | SelectRowAfter});
    // Into another parent the row leaves sight: say where it went.
    if (saved == Saved::Yes && to.parent && !is_parent_of(*to.parent, code))
        show_undo_notice(QStringLiteral("Verplaatst naar ") + QString::fromStdString(moved_name)
                         + QStringLiteral("."));
}

namespace {

void list_children(const QAbstractItemModel* model, const QModelIndex& item,
                   QList<QModelIndex>& rows)
{
    const int count = model->rowCount(item);
    const qsizetype first = rows.size();
    for (int i = 0; i < count; ++i)
        rows.append(model->index(i, 0, item));
    for (int i = 0; i < count; ++i) {
        const QModelIndex child = rows[first + i]; // a copy: appending may move the list
        list_children(model, child, rows);
    }
}

} // namespace

QList<QModelIndex> DashboardGUI::get_all_tree_children(QTreeView* view, const QModelIndex& item)
{
    QList<QModelIndex> rows;
    if (view && view->model())
        list_children(view->model(), item, rows);
    return rows;
}

void DashboardGUI::sort_alphabetically()
{
    // The user's own order is a Ctrl+Z away, but a stray Enter must still not sort.
    if (!ask_yes_no(root, QStringLiteral("A-Z Sorteren"),
                    QStringLiteral("Wil je ALLE categorieën en kanalen alfabetisch sorteren?"),
                    EnterAnswers::No,
                    QStringLiteral("Alle %1 lijsten worden op naam gezet; Ctrl+Z zet de volgorde terug.")
                        .arg(sorted_lists(data))))
        return;

    const Saved saved = apply_change(Change{Step::Change, [&] {
                                                SortOutcome sorted = sort_dashboard(data);
                                                // The sort's own account of the new order: the
                                                // search keys follow it without finding each
                                                // record again.
                                                auto reordered = std::make_shared<const Reordered>(
                                                    std::move(sorted.reordered));
                                                return ChangeOutcome{std::move(sorted.problem), true,
                                                                     std::move(sorted.undo), std::nullopt,
                                                                     std::nullopt,
                                                                     [reordered](TreeSearch& search) {
                                                                         search.follow_reorder(reordered.get());
                                                                     }};
                                            },
                                            {}, TreeView});
    if (saved != Saved::Yes)
        return;
    show_undo_notice(QStringLiteral("Alles is alfabetisch gesorteerd."));
    show_information(root, QStringLiteral("Gereed"),
                     QStringLiteral("Alles is alfabetisch gesorteerd!"));
}

void DashboardGUI::delete_selected_item()
{
    const QModelIndex row = selected_row(tree);
    if (!row.isValid()) {
        show_warning(root, QStringLiteral("Selectiefout"),
                     QStringLiteral("Selecteer eerst een item uit de lijst!"));
        return;
    }
    const QString row_text = row.data(Qt::DisplayRole).toString();
    std::optional<PathCode> code = path_code_of(row);

    // Two rows of one name read the same: the second text says where this one stands and
    // what goes with it. A stray Enter must not delete a whole group.
    const QString details = code && locate(data, *code) ? QString::fromStdString(deletion_details(data, *code))
                                                        : QString();
    if (!ask_yes_no(root, QStringLiteral("Verwijderen bevestigen"),
                    QStringLiteral("Weet je zeker dat je '") + row_text
                        + QStringLiteral("' wilt verwijderen?"),
                    EnterAnswers::No, details))
        return;

    bool gone = false;
    const std::string below = code ? records_below(data, *code) : std::string();
    const Saved saved = apply_change(Change{Step::Change, [&] {
                                                DeleteOutcome deleted = code ? delete_record(data, *code) : DeleteOutcome{};
                                                gone = !deleted.problem && !deleted.removed;
                                                return ChangeOutcome{std::move(deleted.problem), deleted.removed,
                                                                     std::move(deleted.undo), code, std::nullopt,
                                                                     [at = code.value_or(PathCode{})](TreeSearch& search) {
                                                                         search.follow_removal(at);
                                                                     }};
                                            },
                                            {}, TreeView | GroupList});
    if (gone) {
        warn_row_gone(root);
        populate_tree();
        return;
    }
    if (saved == Saved::Yes)
        show_undo_notice(row_text + QStringLiteral(" verwijderd")
                         + (below.empty() ? QString() : QStringLiteral(", met ") + QString::fromStdString(below))
                         + QLatin1Char('.'));
}

} // namespace orbelin::ui
