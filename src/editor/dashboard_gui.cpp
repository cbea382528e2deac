#include "dashboard_gui.h"

#include "data_message_box.h"
#include "fonts.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace orbelin::ui {

namespace {

QWidget* make_page(QTabWidget* notebook)
{
    auto* page = new QWidget(notebook);
    page->setContentsMargins(10, 10, 10, 10);
    return page;
}

} // namespace

DashboardGUI::DashboardGUI(QWidget* root_window, std::string file, StructurePage structure_page)
    : root(root_window), data_file_(std::move(file))
{
    root->setWindowTitle(QStringLiteral("Orbelin"));
    root->setFixedSize(680, 700); // a fixed size also switches resizing off

    // The Fusion style was selected before any widget existed (prepare_application).
    style = QApplication::style();

    data = load_data();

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
    auto* notebook_padding = new QVBoxLayout;
    notebook_padding->setContentsMargins(10, 10, 10, 10);
    notebook_padding->addWidget(notebook);
    layout->addLayout(notebook_padding, 1);

    tab_add = make_page(notebook);
    notebook->addTab(tab_add, QStringLiteral(" ➕ Kanaal Toevoegen "));
    create_add_widgets();

    tab_manage = make_page(notebook);
    // "&" marks a mnemonic in a tab's text; doubled, it shows as written.
    notebook->addTab(tab_manage, QStringLiteral(" ⚙️ Beheren && Rangschikken "));
    if (structure_page == StructurePage::Now)
        create_manage_widgets();

    QObject::connect(notebook, &QTabWidget::currentChanged, root, [this] { on_tab_change(); });

    update_group_dropdown();
}

DashboardGUI::~DashboardGUI() = default;

Dashboard DashboardGUI::load_data()
{
    LoadResult result = data_file_.load();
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
    SaveResult result = data_file_.save(data);
    if (result.backup_notice)
        show_data_message(root, *result.backup_notice);
    if (result.error)
        show_data_message(root, *result.error);
    return result.ok;
}

bool DashboardGUI::save_or_undo(const Undo& undo)
{
    if (save_data())
        return true;
    if (undo)
        undo();
    return false;
}

void DashboardGUI::on_tab_change()
{
    if (notebook->currentIndex() == 1) {
        create_manage_widgets();
        populate_tree();
    }
}

} // namespace orbelin::ui
