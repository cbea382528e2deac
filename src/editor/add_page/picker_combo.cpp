#include "picker_combo.h"

#include "display_text.h"
#include "emoji_in_entry.h"
#include "emoji_row_delegate.h"
#include "form_fields.h"
#include "shown_text.h"
#include "text_trim.h"

#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <optional>

namespace orbelin::ui {

namespace {

// The keys (and the wheel) of a picker. An editable QComboBox has the focus itself and hands keys on to its
// line edit, so the filter sits on the combo box.
class PickerKeys : public QObject {
public:
    explicit PickerKeys(PickerComboBox* picker) : QObject(picker), picker_(picker) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != picker_)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            emit picker_->changed_by_user();
            return false;
        }
        if (event->type() == QEvent::KeyPress)
            return take_key(static_cast<QKeyEvent*>(event));
        // The wheel, too, would step through the list and replace the text without a choice.
        return event->type() == QEvent::Wheel;
    }

private:
    // True for the keys taken here: those with which QComboBox steps through its list, which
    // would replace the text without a choice.
    bool take_key(QKeyEvent* key)
    {
        const bool plain = !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
        switch (key->key()) {
        case Qt::Key_Down:
            // Down opens the list rather than stepping through it.
            if (plain)
                picker_->open_list();
            return plain;
        case Qt::Key_Up:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return plain;
        default:
            return false;
        }
    }

    PickerComboBox* picker_;
};

} // namespace

PickerComboBox::PickerComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    // The default completer fills in list values while one types; a picker keeps the text
    // as typed.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    lift_length_limit(lineEdit());
    show_emoji_in_colour(lineEdit());
    // The list lives in a plain list of texts, set in one go: Qt's default model makes an
    // item object per entry, which for millions of records took gigabytes and half a minute.
    // Nor is the list measured for the width (it is fixed) or for its rows' heights.
    setModel(new QStringListModel(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (auto* rows = qobject_cast<QListView*>(view()))
        rows->setUniformItemSizes(true);
    // Emoji inside the listed names in colour, as in the tree.
    setItemDelegate(new EmojiRowDelegate(this, EmojiRowDelegate::LeadingSymbol::InText));
    installEventFilter(new PickerKeys(this));
    // A choice from the list, also of the entry already chosen.
    connect(this, &QComboBox::activated, this, [this] { emit changed_by_user(); });
}

void PickerComboBox::open_list()
{
    showPopup();
    if (offered_ >= 0 && offered_ < count()) {
        const QModelIndex row = model()->index(offered_, 0);
        view()->setCurrentIndex(row);
        view()->scrollTo(row, QAbstractItemView::PositionAtTop);
    }
}

QString PickerComboBox::text() const
{
    return lineEdit()->text();
}

void PickerComboBox::set_text(const QString& text)
{
    lineEdit()->setText(text);
}

QStringList PickerComboBox::list() const
{
    QStringList values;
    values.reserve(count());
    for (int i = 0; i < count(); ++i)
        values << itemText(i);
    return values;
}

std::string PickerComboBox::name() const
{
    const QString shown = text();
    auto stored = [this](int listed) -> std::optional<std::string_view> {
        const auto found = std::lower_bound(unshown_names_.begin(), unshown_names_.end(),
                                            std::pair<int, std::string_view>(listed, {}));
        if (found != unshown_names_.end() && found->first == listed)
            return found->second;
        return std::nullopt;
    };
    // The value chosen last; else the first value whose name it shows only in part and whose
    // text the field holds. Any other text is the name itself.
    std::optional<std::string_view> name;
    if (currentIndex() >= 0 && itemText(currentIndex()) == shown)
        name = stored(currentIndex());
    else
        for (const auto& [listed, unshown] : unshown_names_)
            if (itemText(listed) == shown) {
                name = unshown;
                break;
            }
    return name ? std::string(trim_text(*name)) : trimmed(shown);
}

void PickerComboBox::set_list(const std::vector<std::string_view>& names)
{
    QStringList values;
    values.reserve(static_cast<qsizetype>(names.size()));
    unshown_names_.clear();
    for (std::string_view name : names) {
        if (!shows_faithfully(name))
            unshown_names_.emplace_back(static_cast<int>(values.size()), name);
        values << display_text(name);
    }
    // Replacing the list rewrites the field; the text stays what it was.
    const QString kept = text();
    {
        const QSignalBlocker blocker(this);
        static_cast<QStringListModel*>(model())->setStringList(values);
        setCurrentIndex(-1);
    }
    offered_ = -1;
    set_text(kept);
}

} // namespace orbelin::ui
