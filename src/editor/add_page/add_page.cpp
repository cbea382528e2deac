// The add page: the form with the three cascading pickers, the channel entries and the add
// button, and what the button does.
#include "dashboard_gui.h"

#include "form_fields.h"

#include "add_channel_records.h"
#include "data_message_box.h"
#include "display_text.h"
#include "emoji_in_entry.h"
#include "find_by_name.h"
#include "fonts.h"
#include "message_boxes.h"
#include "picker_combo.h"
#include "plain_button.h"
#include "tree_search.h"
#include "view_memory.h"

#include "window_fit.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <string>

namespace orbelin::ui {

namespace {

// Tk-like grid cells: each widget has its own outer padding.
const QMargins kShared(10, 6, 10, 6);
const QMargins kSeparatorPadding(0, 10, 0, 10);
const QMargins kAddButtonPadding(0, 15, 0, 15);

void place(QGridLayout* grid, QWidget* widget, int row, int column, int span,
           Qt::Alignment alignment, const QMargins& padding)
{
    auto* cell = new QVBoxLayout;
    cell->setContentsMargins(padding);
    cell->addWidget(widget, 0, alignment);
    grid->addLayout(cell, row, column, 1, span);
}

QLabel* add_label(QGridLayout* grid, QWidget* page, const QString& text, int row)
{
    auto* label = new QLabel(text, page);
    place(grid, label, row, 0, 1, Qt::AlignLeft | Qt::AlignVCenter, kShared);
    return label;
}

template <class Field> void label_field(QLabel* label, Field* field)
{
    label->setBuddy(field);
    field->setAccessibleName(label->text());
}

PickerComboBox* add_picker(QGridLayout* grid, QWidget* page, const QString& label_text, int row)
{
    QLabel* label = add_label(grid, page, label_text, row);
    auto* picker = new PickerComboBox(page);
    set_width_in_chars(picker, 32);
    // A long name chosen from the list shows its first words, not its last.
    QObject::connect(picker, &QComboBox::activated, picker,
                     [picker] { picker->lineEdit()->setCursorPosition(0); });
    place(grid, picker, row, 1, 1, Qt::AlignCenter, kShared);
    label_field(label, picker);
    return picker;
}

QLineEdit* add_entry(QGridLayout* grid, QWidget* page, const QString& label_text, int row)
{
    QLabel* label = add_label(grid, page, label_text, row);
    auto* entry = new QLineEdit(page);
    lift_length_limit(entry);
    show_emoji_in_colour(entry);
    set_width_in_chars(entry, 35);
    place(grid, entry, row, 1, 1, Qt::AlignCenter, kShared);
    label_field(label, entry);
    return entry;
}

// A line of information under a field: never the keyboard's, read by screen readers as a
// label and as the field's description.
QLabel* add_hint(QGridLayout* grid, QWidget* page, int row)
{
    auto* hint = new QLabel(page);
    hint->setFocusPolicy(Qt::NoFocus);
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hint->setStyleSheet(QStringLiteral("QLabel { color: #b45309; }"));
    place(grid, hint, row, 1, 1, Qt::AlignLeft | Qt::AlignVCenter, QMargins(10, 0, 10, 0));
    hint->hide();
    return hint;
}

} // namespace

void DashboardGUI::create_add_widgets()
{
    // The form scrolls where the screen is too small for it. The page's padding moves inside
    // the scrolled part, so that a scroll bar stands at the page's edge.
    auto* form = new QWidget;
    form->setContentsMargins(tab_add->contentsMargins());
    tab_add->setContentsMargins(0, 0, 0, 0);
    auto* page = new QVBoxLayout(tab_add);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll_when_short(form, tab_add));

    // The padding is the form's contents margins; the cells carry the rest.
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(unusable_file_line_.make_line(form));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // The grid keeps its natural size in the top left corner; the rest of the page stays empty.
    column->addLayout(grid);
    column->setAlignment(grid, Qt::AlignTop | Qt::AlignLeft);
    column->addStretch(1);

    group_cb = add_picker(grid, form, QStringLiteral("1. Hoofdgroep (bijv. Beeld, Muziek):"), 0);
    cat_cb = add_picker(grid, form, QStringLiteral("2. Categorie (bijv. Fotografie, Reacties):"), 1);
    sub_cb = add_picker(grid, form, QStringLiteral("3. Subcategorie (bijv. Vocal Coaches):"), 2);
    QObject::connect(group_cb, &PickerComboBox::changed_by_user, tab_add,
                     [this] { on_group_change(); });
    QObject::connect(cat_cb, &PickerComboBox::changed_by_user, tab_add,
                     [this] { on_cat_change(); });

    // A name that is almost one already there; the line names the one probably meant.
    place_hint = add_hint(grid, form, 3);
    for (PickerComboBox* picker : {group_cb, cat_cb, sub_cb})
        QObject::connect(picker, &PickerComboBox::changed_by_user, tab_add,
                         [this, picker] { update_place_hint(picker); });

    auto* separator = new QFrame(form);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    place(grid, separator, 4, 0, 2, {}, kSeparatorPadding);

    name_entry = add_entry(grid, form, QStringLiteral("Kanaal Naam:"), 5);
    desc_entry = add_entry(grid, form, QStringLiteral("Omschrijving:"), 6);
    url_entry = add_entry(grid, form, QStringLiteral("YouTube URL:"), 7);
    // Whether the file holds the channel already, while its URL is typed or pasted.
    url_hint = add_hint(grid, form, 8);
    QObject::connect(url_entry, &QLineEdit::textChanged, tab_add, [this] { update_url_hint(); });

    QPushButton* add_button = make_plain_button(
        form, QStringLiteral("➕ Kanaal Toevoegen & Opslaan"), helvetica_with_desktop(10, true),
        PlainButtonLook{QStringLiteral("#38bdf8"), QStringLiteral("#0f172a"), 0, 8, true});
    place(grid, add_button, 9, 0, 2, {}, kAddButtonPadding);
    QObject::connect(add_button, &QPushButton::clicked, tab_add, [this] { add_channel(); });
}

void DashboardGUI::update_group_dropdown()
{
    list_in_picker(group_cb, &data.groups(), Level::Group);
}

void DashboardGUI::on_group_change()
{
    const json::ArrayBody* categories = nullptr;
    if (auto group = find_by_name(&data.groups(), Level::Group, group_cb->name()))
        categories = child_list(data.groups()[*group], Level::Group);
    list_in_picker(cat_cb, categories, Level::Category);
    cat_cb->set_text({});
    sub_cb->set_text({});
}

void DashboardGUI::on_cat_change()
{
    if (auto group = find_by_name(&data.groups(), Level::Group, group_cb->name())) {
        const json::ArrayBody* categories = child_list(data.groups()[*group], Level::Group);
        if (auto category = find_by_name(categories, Level::Category, cat_cb->name())) {
            const json::ArrayBody* subcategories =
                child_list((*categories)[*category], Level::Category);
            list_in_picker(sub_cb, subcategories, Level::Subcategory);
            return;
        }
    }
    sub_cb->set_list({});
    sub_cb->set_text({});
}

void DashboardGUI::list_in_picker(PickerComboBox* picker, const json::ArrayBody* list, Level level)
{
    if (list && !room_for_view(root, data_file_.path(), data, View::Picker, list->size)) {
        picker->set_list({});
        return;
    }
    picker->set_list(list_names(list, level));
}

void DashboardGUI::import_channels(const std::string& group, const std::string& category,
                                   const std::string& subcategory, const std::vector<ChannelTexts>& channels)
{
    const Saved saved = apply_change(Change{Step::Change, [&] {
                                                AddOutcome added = add_channel_list(data, group, category,
                                                                                    subcategory, channels);
                                                ChangeOutcome made{std::move(added.problem), true, std::move(added.undo),
                                                                   std::nullopt, added.added, {}};
                                                // The search keys follow one new record with all it
                                                // holds; channels appended one by one to a list that
                                                // was there are not that, and the keys are made anew
                                                // when next needed.
                                                if (added.added
                                                    && (added.added->level != Level::Channel || channels.size() == 1))
                                                    made.follow = [at = *added.added](TreeSearch& search) {
                                                        search.follow_addition(at);
                                                    };
                                                return made;
                                            },
                                            {}, GroupList});
    // A failed write has shown its box and taken the new records out again.
    if (saved != Saved::Yes)
        return;
    // Dropped on the structure page, the import shows there at once; elsewhere the tree is
    // rebuilt when its page is shown.
    if (tree && notebook->currentIndex() == 1)
        populate_tree();

    show_information(root, QStringLiteral("Kanalen geïmporteerd"),
                     display_text(counted(Level::Channel, channels.size())) + QStringLiteral(" toegevoegd aan ")
                         + display_text(group + " › " + category + " › " + subcategory) + QStringLiteral(" in ")
                         + QString::fromStdString(data.file_name()) + QLatin1Char('.'));
    update_url_hint();
}

void DashboardGUI::add_channel()
{
    const std::string group = group_cb->name();
    const std::string category = cat_cb->name();
    const std::string subcategory = sub_cb->name();
    const std::string name = trimmed(name_entry->text());
    const std::string desc = trimmed(desc_entry->text());
    const std::string url = trimmed(url_entry->text());

    if (group.empty() || category.empty() || subcategory.empty() || name.empty() || url.empty()) {
        show_warning(root, QStringLiteral("Invoerfout"),
                     QStringLiteral("Vul alstublieft alle verplichte velden in!"));
        return;
    }

    const Saved saved = apply_change(Change{Step::Change, [&] {
                                                AddOutcome added = add_channel_records(
                                                    data, NewChannel{group, category, subcategory, name, desc, url});
                                                ChangeOutcome made{std::move(added.problem), true, std::move(added.undo),
                                                                   std::nullopt, added.added, {}};
                                                if (added.added)
                                                    made.follow = [at = *added.added](TreeSearch& search) {
                                                        search.follow_addition(at);
                                                    };
                                                return made;
                                            },
                                            {}, NoViews});
    // A failed write has shown its box and taken the new records out again.
    if (saved != Saved::Yes)
        return;

    show_information(root, QStringLiteral("Succes"),
                     QStringLiteral("Kanaal '") + display_text(name)
                         + QStringLiteral("' is succesvol toegevoegd aan ")
                         + QString::fromStdString(data.file_name()) + QLatin1Char('!'));
    name_entry->clear();
    desc_entry->clear();
    url_entry->clear();
    update_group_dropdown();
    update_place_hint(group_cb);
    // The next channel, often for the same place, starts at its name.
    name_entry->setFocus(Qt::OtherFocusReason);
}

} // namespace orbelin::ui
