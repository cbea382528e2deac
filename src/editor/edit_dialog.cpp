// The edit dialog: a modal window with the channel form or the name form for the selected row.
// Its two save actions hold the record found when the dialog opened, not its position.
#include "dashboard_gui.h"

#include "data_message_box.h"
#include "edit_record.h"
#include "form_fields.h"
#include "fonts.h"
#include "message_boxes.h"
#include "plain_button.h"
#include "structure_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace orbelin::ui {

namespace {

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

    QLineEdit* add_entry(const char* name, std::string_view text)
    {
        auto* entry = new QLineEdit(window_);
        entry->setObjectName(QString::fromLatin1(name));
        entry->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        set_width_in_chars(entry, 45);
        // Screen readers find an entry by the label above it.
        if (label_) {
            label_->setBuddy(entry);
            entry->setAccessibleName(label_->text());
        }
        add(entry, 15, 0, 0, Qt::AlignHCenter);
        return entry;
    }

    QPushButton* add_save_button()
    {
        QPushButton* button = make_plain_button(
            window_, QStringLiteral("💾 Opslaan"), helvetica(10, true),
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

// The value of a text member; empty when it is missing or not a text.
std::string_view text_member(const json::ObjectBody& record, std::string_view key)
{
    const json::Value* value = record.get(key);
    return value && value->is_string() ? value->text() : std::string_view{};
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

    // A plain window rather than a QDialog: Enter must not save and Escape must not close.
    auto* edit_win = new QWidget(root, Qt::Window);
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
                     QStringLiteral("Dit onderdeel is geen geldig item in data.js en kan niet "
                                    "worden bewerkt."));
        if (!slot)
            populate_tree();
        return;
    }

    FormColumn form(edit_win);
    if (code->level == Level::Channel) {
        form.add_label(QStringLiteral("Naam:"), 15);
        QLineEdit* name_ent = form.add_entry("name_ent", text_member(*record, "name"));
        form.add_label(QStringLiteral("Omschrijving:"), 10);
        QLineEdit* desc_ent = form.add_entry("desc_ent", text_member(*record, "desc"));
        form.add_label(QStringLiteral("URL:"), 10);
        QLineEdit* url_ent = form.add_entry("url_ent", text_member(*record, "url"));

        auto save_edit = [this, record, edit_win, name_ent, desc_ent, url_ent] {
            EditOutcome edited = edit_channel(data, *record, trimmed(name_ent->text()),
                                              trimmed(desc_ent->text()), trimmed(url_ent->text()));
            if (edited.problem) {
                show_data_message(root, *edited.problem); // nothing changed
                return;
            }
            const bool saved = save_or_undo(edited.undo);
            populate_tree();
            if (!saved)
                return; // the dialog stays open with the user's texts
            edit_win->close();
            show_information(root, QStringLiteral("Opslaan"),
                             QStringLiteral("Wijzigingen opgeslagen!"));
        };
        QObject::connect(form.add_save_button(), &QPushButton::clicked, edit_win, save_edit);
    } else {
        const std::string_view key = name_key(code->level);
        form.add_label(QStringLiteral("Nieuwe naam:"), 20);
        QLineEdit* name_ent = form.add_entry("name_ent", text_member(*record, key));

        auto save_edit_simple = [this, record, key, edit_win, name_ent] {
            EditOutcome edited = set_text_member(data, *record, key, trimmed(name_ent->text()));
            if (edited.problem) {
                show_data_message(root, *edited.problem); // nothing changed
                return;
            }
            const bool saved = save_or_undo(edited.undo);
            populate_tree();
            if (!saved)
                return;
            update_group_dropdown();
            edit_win->close();
        };
        QObject::connect(form.add_save_button(), &QPushButton::clicked, edit_win,
                         save_edit_simple);
    }

    edit_win->show();
    // The window keeps the focus itself; Qt would otherwise focus the first entry.
    edit_win->setFocus();
}

} // namespace orbelin::ui
