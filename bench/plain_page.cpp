// The start-up benchmark's second yardstick: Orbelin's first picture (the header, the two tabs
// and the add form with its texts, fonts, colours and symbols) built from Qt's stock widgets
// alone, with no data file, no style of our own and nothing done after the first frame. Its
// start-up is what Qt itself takes to show that page, which Orbelin cannot go below.
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Orbelin"));
    window.setFixedSize(680, 700);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QLabel(QStringLiteral("Orbelin"));
    header->setFont(QFont(QStringLiteral("Helvetica"), 16, QFont::Bold));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #1e293b; color: #38bdf8; padding: 12px 0px; }"));
    layout->addWidget(header);

    auto* tabs = new QTabWidget;
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral(" ➕ Kanaal Toevoegen "));
    tabs->addTab(new QWidget, QStringLiteral(" ⚙️ Beheren && Rangschikken "));
    auto* padding = new QVBoxLayout;
    padding->setContentsMargins(10, 10, 10, 10);
    padding->addWidget(tabs);
    layout->addLayout(padding, 1);

    auto* form = new QGridLayout(page);
    form->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    const char* const pickers[] = {"1. Hoofdgroep (bijv. Beeld, Muziek):",
                                   "2. Categorie (bijv. Fotografie, Reacties):",
                                   "3. Subcategorie (bijv. Vocal Coaches):"};
    int row = 0;
    for (const char* text : pickers) {
        form->addWidget(new QLabel(QString::fromUtf8(text)), row, 0);
        auto* picker = new QComboBox;
        picker->setEditable(true);
        picker->addItems({QStringLiteral("Beeld"), QStringLiteral("Muziek")});
        picker->setCurrentIndex(-1);
        form->addWidget(picker, row++, 1);
    }
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    form->addWidget(line, row++, 0, 1, 2);
    for (const char* text : {"Kanaal Naam:", "Omschrijving:", "YouTube URL:"}) {
        form->addWidget(new QLabel(QString::fromUtf8(text)), row, 0);
        form->addWidget(new QLineEdit, row++, 1);
    }
    auto* add = new QPushButton(QStringLiteral("➕ Kanaal Toevoegen && Opslaan"));
    add->setFont(QFont(QStringLiteral("Helvetica"), 10, QFont::Bold));
    add->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #38bdf8; color: #0f172a; padding: 8px 6px; }"));
    form->addWidget(add, row, 0, 1, 2);

    window.show();
    return application.exec();
}
