// Bringing in an exported channel list from the window: Ctrl+I (the file chooser asks) or a file
// dropped on the window, then a dialog with a check box per channel. A channel the file already
// holds starts unchecked, with where it stands. The channels go to the place the add page's
// pickers name, as one change.
#include "import_dialog.h"

#include "dashboard_gui.h"
#include "data_message_box.h"
#include "display_text.h"
#include "file_name.h"
#include "message_boxes.h"
#include "picker_combo.h"
#include "read_file_bytes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orbelin::ui {

namespace {

const QString kTitle = QStringLiteral("Kanalen importeren");

// The first local file among the dragged URLs.
QString dropped_file(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// On the application, so that a file dropped on an entry or the tree is taken as well, which
// would otherwise take it as text or refuse it.
class FileDrop : public QObject {
public:
    // The window is the QObject parent, so the filter is deleted with it and window_ stays valid
    // for as long as events can arrive here.
    FileDrop(QWidget* window, std::function<void(const QString&)> open)
        : QObject(window), window_(window), open_(std::move(open))
    {
        window->setAcceptDrops(true);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // The filter sees the events of all widgets in the application, so the cheap type test
        // comes first. The window test leaves drags over other windows, such as an open dialog, to
        // their own widgets.
        if ((type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            || !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != window_)
            return false;
        // Drag enter and drag move events derive from QDropEvent, so this cast holds for all three
        // types let through above.
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = dropped_file(drop->mimeData());
        // A drag without a local file, such as selected text or a web link, goes on to the widget
        // below as usual.
        if (path.isEmpty())
            return false;
        // Enter and move have to be accepted too, or Qt delivers no drop. Only the drop itself
        // opens the file; returning true keeps the event from the widget under the pointer.
        drop->acceptProposedAction();
        if (type == QEvent::Drop)
            open_(path);
        return true;
    }

private:
    QWidget* window_;
    std::function<void(const QString&)> open_;
};

} // namespace

void accept_dropped_files(QWidget* window, std::function<void(const QString&)> open)
{
    new FileDrop(window, std::move(open));
}

// An empty place still shows the channels, but with a request to fill in the pickers and with the
// import button disabled. Otherwise the place is only shown here; the caller does the import.
ImportDialog::ImportDialog(QWidget* parent, const ChannelExport& exported, const Dashboard& data,
                           const ChannelPlaces& places, const std::string& place)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("import_win"));
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(this);
    where->setWordWrap(true);
    where->setObjectName(QStringLiteral("import_place"));
    if (place.empty())
        where->setText(QStringLiteral("Vul eerst op de pagina Kanaal Toevoegen een hoofdgroep, categorie en "
                                      "subcategorie in: daar komen de kanalen. Er wordt nu niets geïmporteerd."));
    else
        where->setText(QStringLiteral("De aangevinkte kanalen komen achteraan in ") + display_text(place)
                       + QLatin1Char('.'));
    layout->addWidget(where);

    list_ = new QListWidget(this);
    list_->setAccessibleName(QStringLiteral("Kanalen"));
    list_->setUniformItemSizes(true);
    // Rows are appended in the order of exported.channels and are not sorted, so a row number is
    // also an index into that vector. checked() and open_import rely on this.
    for (const ExportedChannel& channel : exported.channels) {
        QString text = display_text(channel.name);
        const auto found = places.find(channel.key);
        if (found)
            text += QStringLiteral(" — staat al in ") + display_text(place_text(data, found->first));
        auto* item = new QListWidgetItem(text, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // A list item shows a check box only once its check state is set, so this is needed for
        // the unchecked rows as well.
        item->setCheckState(found ? Qt::Unchecked : Qt::Checked);
        item->setToolTip(display_text(channel.url));
    }
    layout->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The roles tie the Dutch buttons to accepted and rejected, which end exec() with the matching
    // result.
    QPushButton* import = buttons->addButton(QStringLiteral("Importeren"), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("import_button"));
    import->setEnabled(!place.empty());
    buttons->addButton(QStringLiteral("Annuleren"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 440);
}

// The checked rows in ascending order. With three channels of which the second is already in the
// data, an untouched dialog gives 0 and 2.
std::vector<std::size_t> ImportDialog::checked() const
{
    std::vector<std::size_t> rows;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            rows.push_back(static_cast<std::size_t>(i));
    return rows;
}

void DashboardGUI::set_up_import()
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), root);
    shortcut->setContext(Qt::WindowShortcut);
    // Called without a path, open_import asks for one with the file chooser; a drop passes its
    // own.
    QObject::connect(shortcut, &QShortcut::activated, root, [this] { open_import(); });
    accept_dropped_files(root, [this](const QString& path) { open_import(path); });
}

// Reads and parses the file, lets the user choose, then hands the chosen channels to
// import_channels. Each step that fails or is cancelled returns before the data is touched.
void DashboardGUI::open_import(const QString& chosen)
{
    // A cancelled chooser also gives an empty path, which ends the import without a message.
    const QString path = chosen.isEmpty() ? QFileDialog::getOpenFileName(root, kTitle) : chosen;
    if (path.isEmpty())
        return;
    const std::string file = path.toStdString();
    FileBytes read = read_file_bytes(file, 1);
    if (read.status != FileBytes::Status::Read) {
        const QString why = read.status == FileBytes::Status::Missing ? QStringLiteral("het bestand bestaat niet")
                            : read.status == FileBytes::Status::Failed
                                ? QString::fromStdString(read.failure)
                                : QStringLiteral("er is niet genoeg geheugen vrij");
        show_warning(root, kTitle, QStringLiteral("Kan ") + path + QStringLiteral(" niet lezen: ") + why + QLatin1Char('.'));
        return;
    }
    const ExportRead exported = read_channel_export(read.bytes.view(), file_name_of(file));
    // The problem is tested before exported.channels is dereferenced below.
    if (exported.problem) {
        show_data_message(root, *exported.problem);
        return;
    }
    // The names are taken once, before the dialog opens, so that the place it shows is the place
    // the channels go to. One empty name is enough to leave the place empty: a group and category
    // without a subcategory import nothing.
    const std::string group = group_cb->name();
    const std::string category = cat_cb->name();
    const std::string subcategory = sub_cb->name();
    const bool placed = !group.empty() && !category.empty() && !subcategory.empty();
    ImportDialog dialog(root, *exported.channels, data, channel_places(),
                        placed ? group + " › " + category + " › " + subcategory : std::string());
    // Without a full place nothing is imported, whatever way the dialog was closed.
    if (dialog.exec() != QDialog::Accepted || !placed)
        return;
    std::vector<ChannelTexts> channels;
    // The dialog is a local object and still exists after exec() returns, so its check boxes can
    // be read here.
    for (std::size_t row : dialog.checked()) {
        const ExportedChannel& channel = exported.channels->channels[row];
        // The text between name and URL is left empty for an imported channel.
        channels.push_back(ChannelTexts{channel.name, "", channel.url});
    }
    // Accepting with every box unchecked changes nothing, so import_channels is not called with an
    // empty list.
    if (channels.empty())
        return;
    import_channels(group, category, subcategory, channels);
}

} // namespace orbelin::ui
