// The edit dialog: a modal window with the channel form or the name form for the selected row.
// Its two save actions hold the record found when the dialog opened, not its position.
#include "dashboard_gui.h"

#include "data_message_box.h"
#include "display_text.h"
#include "emoji_in_entry.h"
#include "edit_record.h"
#include "form_fields.h"
#include "fonts.h"
#include "message_boxes.h"
#include "plain_button.h"
#include "shown_text.h"
#include "tree_search.h"
#include "structure_model.h"
#include "tree_search.h"
#include "window_fit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace orbelin::ui {

namespace {

// An entry of the dialog and the stored value it was filled with.
class EntryField {
public:
    EntryField(QLineEdit* entry, const EntryValue& shown)
        : entry_(entry), shown_(shown), shown_text_(display_text(shown.text))
    {
        entry_->setText(shown_text_);
        entry_->setCursorPosition(0); // a long text shows its first words, not its last
    }

    // What the save stores: see text_to_store. Valid until the next call.
    std::optional<std::string_view> to_store()
    {
        typed_ = entry_->text().toStdString();
        return text_to_store(shown_, entry_->text() != shown_text_, typed_);
    }

private:
    QLineEdit* entry_;
    EntryValue shown_;
    QString shown_text_;
    std::string typed_;
};

// Stacks widgets from the top, each in a full-width row with its own outer padding.
class FormColumn {
public:
    explicit FormColumn(QWidget* window) : window_(window), layout_(new QVBoxLayout(window))
    {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
    }

    void add(QWidget* widget, int sides, int above, int below, Qt::Alignment alignment)
    {
        layout_->addSpacing(above);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(sides, 0, sides, 0);
        row->addWidget(widget, 0, alignment);
        layout_->addLayout(row);
        layout_->addSpacing(below);
    }

    void add_label(const QString& text, int above)
    {
        label_ = new QLabel(text, window_);
        add(label_, 15, above, 2, Qt::AlignLeft);
    }

    EntryField add_entry(const char* name, const EntryValue& value)
    {
        auto* entry = new QLineEdit(window_);
        entry->setObjectName(QString::fromLatin1(name));
        lift_length_limit(entry);
        show_emoji_in_colour(entry);
        EntryField field(entry, value);
        set_width_in_chars(entry, 45);
        // Screen readers find an entry by the label above it.
        if (label_) {
            label_->setBuddy(entry);
            entry->setAccessibleName(label_->text());
        }
        add(entry, 15, 0, 0, Qt::AlignHCenter);
        return field;
    }

    QPushButton* add_save_button()
    {
        QPushButton* button = make_plain_button(
            window_, QStringLiteral("💾 Opslaan"), helvetica_with_desktop(10, true),
            PlainButtonLook{QStringLiteral("#38bdf8"), QStringLiteral("#0f172a"), 0, 0, false});
        add(button, 0, 20, 20, Qt::AlignHCenter);
        layout_->addStretch(1);
        return button;
    }

private:
    QWidget* window_;
    QVBoxLayout* layout_;
    QLabel* label_ = nullptr; // the label most recently added
};

// An edit as the change path takes it: the record stays where it stands.
ChangeOutcome edit_outcome(EditOutcome edited, const PathCode& code)
{
    return ChangeOutcome{std::move(edited.problem), true, std::move(edited.undo), code, code,
                         [code](TreeSearch& search) { search.follow_edit(code); }};
}

} // namespace

void DashboardGUI::edit_selected_item()
{
    const QModelIndex row = selected_row(tree);
    if (!row.isValid()) {
        show_warning(root, QStringLiteral("Selectiefout"),
                     QStringLiteral("Selecteer eerst een item om te bewerken!"));
        return;
    }
    const std::optional<PathCode> code = path_code_of(row);

    // A plain widget rather than a QDialog: Enter must not save and Escape must not close. Of
    // the dialog type, so that it is transient for the main window: window managers keep it
    // above that window and place it over it.
    auto* edit_win = new QWidget(root, Qt::Dialog);
    edit_win->setObjectName(QStringLiteral("edit_win"));
    edit_win->setAttribute(Qt::WA_DeleteOnClose);
    edit_win->setWindowTitle(QStringLiteral("Item Bewerken"));
    edit_win->resize(450, 300);
    edit_win->setWindowModality(Qt::ApplicationModal);

    const std::optional<RecordSlot> slot = code ? locate(data, *code) : std::nullopt;
    json::ObjectBody* record = slot ? slot->record().object() : nullptr;
    if (!record) {
        // Only data written by other means holds list elements that are not records.
        delete edit_win;
        show_warning(root, QStringLiteral("Bewerken niet mogelijk"),
                     QStringLiteral("Dit onderdeel is geen geldig item in ")
                         + QString::fromStdString(data.file_name())
                         + QStringLiteral(" en kan niet worden bewerkt."));
        if (!slot)
            populate_tree();
        return;
    }

    FormColumn form(edit_win);
    if (code->level == Level::Channel) {
        form.add_label(QStringLiteral("Naam:"), 15);
        EntryField name_ent = form.add_entry("name_ent", entry_value(*record, "name"));
        form.add_label(QStringLiteral("Omschrijving:"), 10);
        EntryField desc_ent = form.add_entry("desc_ent", entry_value(*record, "desc"));
        form.add_label(QStringLiteral("URL:"), 10);
        EntryField url_ent = form.add_entry("url_ent", entry_value(*record, "url"));

        auto save_edit = [this, code = *code, record, edit_win, name_ent, desc_ent, url_ent]() mutable {
            const Saved saved = apply_change(Change{Step::Change, [&] {
                                                        return edit_outcome(edit_channel(data, *record, name_ent.to_store(),
                                                                                         desc_ent.to_store(),
                                                                                         url_ent.to_store()),
                                                                            code);
                                                    },
                                                    {}, TreeView});
            if (saved != Saved::Yes)
                return; // the dialog stays open with the user's texts
            edit_win->close();
            show_information(root, QStringLiteral("Opslaan"),
                             QStringLiteral("Wijzigingen opgeslagen!"));
        };
        QObject::connect(form.add_save_button(), &QPushButton::clicked, edit_win, save_edit);
    } else {
        const std::string_view key = name_key(code->level);
        form.add_label(QStringLiteral("Nieuwe naam:"), 20);
        EntryField name_ent = form.add_entry("name_ent", entry_value(*record, key));

        auto save_edit_simple = [this, code = *code, record, key, edit_win, name_ent]() mutable {
            const std::optional<std::string_view> name = name_ent.to_store();
            const Saved saved = apply_change(Change{Step::Change, [&] {
                                                        return edit_outcome(name ? set_text_member(data, *record, key, *name)
                                                                                 : EditOutcome{},
                                                                            code);
                                                    },
                                                    {}, TreeView | GroupList});
            if (saved != Saved::Yes)
                return;
            edit_win->close();
        };
        QObject::connect(form.add_save_button(), &QPushButton::clicked, edit_win,
                         save_edit_simple);
    }

    fit_to_content(edit_win, QSize(450, 300), Resizing::Free);
    edit_win->show();
    // The window keeps the focus itself; Qt would otherwise focus the first entry.
    edit_win->setFocus();
}

} // namespace orbelin::ui
