#include "dashboard_gui.h"

#include "data_message_box.h"
#include "file_name.h"
#include "file_watch.h"
#include "fonts.h"
#include "read_ahead.h"
#include "spoken_name.h"
#include "window_fit.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orbelin::ui {

namespace {

// The desktop's usual form, "muziek.js — Orbelin", when the user named a file.
QString window_title(const std::optional<std::string>& named_file)
{
    if (!named_file)
        return QStringLiteral("Orbelin");
    return QString::fromStdString(file_name_of(*named_file)) + QStringLiteral(" — Orbelin");
}

// A box at start-up (a file that cannot be read, a view that does not fit in memory) comes
// before the window manager has placed the main window, and Qt centres the box over the
// window's unplaced position: the screen's top left corner. The window is therefore placed in
// the middle of its screen from the start, where the box then stands over it; a window larger
// than the screen keeps its top left corner on it.
void place_in_middle_of_screen(QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    window->move(area.x() + std::max(0, (area.width() - window->width()) / 2),
                 area.y() + std::max(0, (area.height() - window->height()) / 2));
}

QWidget* make_page(QTabWidget* notebook)
{
    auto* page = new QWidget(notebook);
    page->setContentsMargins(10, 10, 10, 10);
    return page;
}

// A screen reader names a tab by its words alone ("&&" shows one "&").
void name_tab(QTabWidget* notebook, int index)
{
    QString text = notebook->tabText(index);
    notebook->tabBar()->setAccessibleTabName(
        index, spoken_name(text.replace(QStringLiteral("&&"), QStringLiteral("&"))));
}

// Fusion draws the keyboard's focus only in a window marked as having had the focus moved by
// the keyboard, and Qt takes that mark away each time it shows a window: set again at every
// show, it makes the tabs show from the start that they have the keyboard.
class FocusShownFromTheStart : public QObject {
public:
    explicit FocusShownFromTheStart(QWidget* window) : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

} // namespace

DashboardGUI::DashboardGUI(QWidget* root_window, std::optional<std::string> named_file,
                           StructurePage structure_page, ReadAhead* read_ahead)
    : root(root_window), data_file_(data_file_path(named_file)), read_ahead_(read_ahead)
{
    root->setWindowTitle(window_title(named_file));
    root->setFixedSize(680, 700); // a fixed size also switches resizing off
    place_in_middle_of_screen(root);

    // The Fusion style was selected before any widget existed (prepare_application).
    style = QApplication::style();

    data = load_data();
    data.set_file_name(file_name_of(data_file_.path()));

    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QLabel(QStringLiteral("Orbelin"), root);
    header->setFont(helvetica(16, true));
    header->setAlignment(Qt::AlignCenter);
    // 12 pixels above and below the font's own line, not above and below the taller box that
    // Qt gives it (fonts.h): the padding gives back what that box adds.
    const ExtraLineRoom extra = extra_line_room(header->font());
    header->setStyleSheet(
        QStringLiteral("QLabel { background-color: #1e293b; color: #38bdf8;"
                       " padding: %1px 0px %2px 0px; }")
            .arg(std::max(0, 12 - extra.above))
            .arg(std::max(0, 12 - extra.below)));
    layout->addWidget(header);

    notebook = new QTabWidget(root);
    notebook->tabBar()->setFont(with_emoji(notebook->tabBar()->font()));
    // Tabs are never shortened or scrolled: the window grows to show them whole.
    notebook->tabBar()->setUsesScrollButtons(false);
    notebook->tabBar()->setElideMode(Qt::ElideNone);
    auto* notebook_padding = new QVBoxLayout;
    notebook_padding->setContentsMargins(10, 10, 10, 10);
    notebook_padding->addWidget(notebook);
    layout->addLayout(notebook_padding, 1);

    tab_add = make_page(notebook);
    name_tab(notebook, notebook->addTab(tab_add, QStringLiteral(" ➕ Kanaal Toevoegen ")));
    create_add_widgets();

    tab_manage = make_page(notebook);
    // "&" marks a mnemonic in a tab's text; doubled, it shows as written.
    name_tab(notebook,
             notebook->addTab(tab_manage, QStringLiteral(" ⚙️ Beheren && Rangschikken ")));
    if (structure_page == StructurePage::Now)
        create_manage_widgets();

    QObject::connect(notebook, &QTabWidget::currentChanged, root, [this] { on_tab_change(); });

    update_group_dropdown();
    add_history_keys();
    set_up_import();
    make_channel_places_later();

    // From now on a change of the file on disk is read soon after it happens; one made since
    // the load above is looked for at once.
    file_watch_ = std::make_unique<FileWatch>([this] { return on_file_changed(); });
    file_watch_->follow(data_file_.pinned());
    file_watch_->check_soon();

    // The keyboard starts on the tabs.
    notebook->tabBar()->setFocus();
    new FocusShownFromTheStart(root);
    fit_to_content(root, QSize(680, 700), Resizing::Fixed);
    // Grown for a larger font or scale, it is placed in the middle again.
    place_in_middle_of_screen(root);
}

DashboardGUI::~DashboardGUI()
{
    // The window outlives this object; its timer must not come back here.
    delete places_slicer_;
}

Dashboard DashboardGUI::load_data()
{
    LoadResult result;
    if (read_ahead_) {
        auto [file, loaded] = std::exchange(read_ahead_, nullptr)->take();
        data_file_ = std::move(file);
        result = std::move(loaded);
    } else {
        result = data_file_.load();
    }
    unusable_file_line_.show(result.unusable_line);
    if (file_watch_)
        file_watch_->follow(data_file_.pinned());
    // The boxes belong to a window that has its title and size but no content yet.
    for (const auto& box : {result.error, result.interrupted_save}) {
        if (box) {
            root->show();
            show_data_message(root, *box);
        }
    }
    return std::move(result.data);
}

bool DashboardGUI::save_data()
{
    return write_data() == Saved::Yes;
}

void DashboardGUI::on_tab_change()
{
    if (notebook->currentIndex() == 1) {
        create_manage_widgets();
        populate_tree();
    }
    make_channel_places_later();
}

} // namespace orbelin::ui
