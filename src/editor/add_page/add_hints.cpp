// The add form's lines of information: that the file already holds the channel whose URL is
// typed (or that the text is no channel's URL), and that a typed group, category or subcategory
// name is almost one already there. They only inform: adding stays as it is.
#include "dashboard_gui.h"

#include "channel_url.h"
#include "display_text.h"
#include "find_by_name.h"
#include "form_fields.h"
#include "near_name.h"
#include "picker_combo.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

namespace orbelin::ui {

namespace {

void show_hint(QLabel* hint, QWidget* field, const QString& text)
{
    hint->setText(text);
    // Shown only while it has something to say, so that the form stands as before otherwise.
    hint->setVisible(!text.isEmpty());
    // A screen reader hears it with the field, and as the label's text.
    field->setAccessibleDescription(text);
}

} // namespace

namespace {

// Channels taken in between two events: about 5 ms of work on a million channels.
constexpr std::size_t kPlacesSlice = 20000;

} // namespace

const ChannelPlaces& DashboardGUI::channel_places()
{
    if (!channel_places_)
        channel_places_ = std::make_unique<ChannelPlaces>(data, ChannelPlaces::Later{});
    while (!channel_places_->add_more(static_cast<std::size_t>(-1))) {
    }
    return *channel_places_;
}

void DashboardGUI::forget_channel_places()
{
    channel_places_.reset();
    make_channel_places_later();
}

void DashboardGUI::make_channel_places_later()
{
    if (!places_slicer_) {
        places_slicer_ = new QTimer(root);
        places_slicer_->setSingleShot(true);
        places_slicer_->setInterval(0);
        QObject::connect(places_slicer_, &QTimer::timeout, root, [this] {
            if (!channel_places_)
                channel_places_ = std::make_unique<ChannelPlaces>(data, ChannelPlaces::Later{});
            if (!channel_places_->add_more(kPlacesSlice))
                places_slicer_->start();
        });
    }
    // Only the add page asks; the structure page's changes need no places made.
    if (notebook && notebook->currentIndex() == 0 && !(channel_places_ && channel_places_->complete()))
        places_slicer_->start();
}

void DashboardGUI::update_url_hint()
{
    const std::string typed = trimmed(url_entry->text());
    QString text;
    if (!typed.empty()) {
        const std::optional<std::string> key = channel_key(typed);
        if (!key) {
            text = QStringLiteral("Geen YouTube-kanaal-URL");
        } else if (const auto found = channel_places().find(*key)) {
            const json::Value& record = locate(data, found->first)->record();
            text = QStringLiteral("Staat al in ") + display_text(place_text(data, found->first))
                   + QStringLiteral(" als '")
                   + display_text(record_name(record, Level::Channel).value_or(std::string_view{}))
                   + QLatin1Char('\'');
            if (found->more == 1)
                text += QStringLiteral(" (en op 1 andere plaats)");
            else if (found->more > 1)
                text += QStringLiteral(" (en op %1 andere plaatsen)").arg(found->more);
        }
    }
    show_hint(url_hint, url_entry, text);
}

void DashboardGUI::update_place_hint(PickerComboBox* typed_in)
{
    // Each picker's name is looked up in the list under the names above it, where those are
    // names of records exactly; the line speaks of the picker typed in, else of the first one
    // that has a near name.
    QString text;
    PickerComboBox* spoken_of = typed_in;
    const json::ArrayBody* list = &data.groups();
    Level level = Level::Group;
    for (PickerComboBox* picker : {group_cb, cat_cb, sub_cb}) {
        const std::string name = picker->name();
        const std::optional<std::uint32_t> near = near_name(list, level, name);
        picker->set_offered(near ? static_cast<int>(*near) : -1);
        picker->setAccessibleDescription({});
        if (near && (picker == typed_in || text.isEmpty())) {
            text = QStringLiteral("Nieuw — bedoel je '")
                   + display_text(record_name((*list)[*near], level).value_or(std::string_view{}))
                   + QStringLiteral("'?");
            spoken_of = picker;
        }
        const std::optional<std::uint32_t> found = find_by_name(list, level, name);
        list = found ? child_list((*list)[*found], level) : nullptr;
        level = static_cast<Level>(static_cast<int>(level) + 1);
    }
    show_hint(place_hint, spoken_of, text);
}

} // namespace orbelin::ui
