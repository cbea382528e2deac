// The main window: start-up with and without a usable data.js, the header, the notebook and
// its tabs, the look of the add form, and the real message boxes behind the box seam.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "message_boxes.h"
#include "picker_combo.h"
#include "read_ahead.h"
#include "spoken_name.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

namespace orbelin::ui {
namespace {

using test::BoxRecorder;
using test::WorkDir;

// What Qt shows for a text with mnemonic markers: "&&" as "&", a single "&" not at all.
QString shown(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

bool has_colour(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})
                > 60)
                return true;
        }
    return false;
}

bool has_pixel(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

QLabel* header_of(QWidget& root)
{
    for (QLabel* label : root.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->text() == "Orbelin")
            return label;
    return nullptr;
}

class MainWindow : public ::testing::Test {
protected:
    void start()
    {
        gui = std::make_unique<DashboardGUI>(&root);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    }

    WorkDir dir;
    BoxRecorder boxes;
    QWidget root;
    std::unique_ptr<DashboardGUI> gui;
};

// Without data.js: no box, nothing written, a fixed 680 x 700 window titled "Orbelin", the
// header across the top, the notebook 10 pixels in, opened on the add page.
TEST_F(MainWindow, OpensWithoutDataFile)
{
    start();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(dir.exists("data.js"));
    EXPECT_TRUE(gui->group_cb->list().isEmpty());

    EXPECT_EQ(root.windowTitle(), "Orbelin");
    EXPECT_EQ(root.size(), QSize(680, 700));
    EXPECT_EQ(root.minimumSize(), QSize(680, 700));
    EXPECT_EQ(root.maximumSize(), QSize(680, 700));

    QLabel* header = header_of(root);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->font().family(), test::kTextFamily);
    EXPECT_TRUE(test::is_text_face(QFontInfo(header->font()).family()))
        << QFontInfo(header->font()).family().toStdString();
    EXPECT_EQ(header->font().pointSize(), 16);
    EXPECT_TRUE(header->font().bold());
    // Helvetica 16 point bold is 22 to 26 pixels high, with 12 pixels above and below it;
    // Qt's own line box for it (30 pixels, room for accents over capitals) is not the measure.
    EXPECT_EQ(header->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(header->width(), 680);
    EXPECT_GE(header->height(), 46);
    EXPECT_LE(header->height(), 50);
    const QImage header_image = header->grab().toImage();
    EXPECT_EQ(header_image.pixelColor(1, 1), QColor("#1e293b"));
    EXPECT_TRUE(has_pixel(header_image, QColor("#38bdf8"))) << "the text colour";

    EXPECT_EQ(gui->notebook->geometry(),
              QRect(10, header->geometry().bottom() + 1 + 10, 660,
                    700 - header->height() - 2 * 10));
    EXPECT_EQ(gui->notebook->currentIndex(), 0);
    EXPECT_EQ(gui->notebook->widget(0), gui->tab_add);
    EXPECT_EQ(gui->notebook->widget(1), gui->tab_manage);
    EXPECT_EQ(shown(gui->notebook->tabText(0)), " ➕ Kanaal Toevoegen ");
    EXPECT_EQ(shown(gui->notebook->tabText(1)), " ⚙️ Beheren & Rangschikken ");
}

// Speech reads a pictograph by its Unicode name ("wastebasket Verwijderen"): controls are named
// by their words alone, and the windows have the roles of a frame and a dialog.
TEST_F(MainWindow, ScreenReadersHearTheWordsAlone)
{
    start();
    QTabBar* tabs = gui->notebook->tabBar();
    EXPECT_EQ(tabs->accessibleTabName(0), "Kanaal Toevoegen");
    EXPECT_EQ(tabs->accessibleTabName(1), "Beheren & Rangschikken");
    QStringList buttons;
    for (QPushButton* button : root.findChildren<QPushButton*>())
        buttons << button->accessibleName();
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({"A-Z Sorteren", "Bewerken", "Kanaal Toevoegen & Opslaan",
                                    "Omhoog", "Omlaag", "Ongedaan maken", "Verwijderen"}));
    EXPECT_EQ(gui->tree->accessibleName(), "Structuur van je Dashboard");

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&root);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Orbelin");
}

TEST(SpokenName, DropsLeadingPictographsAndPadding)
{
    const struct {
        const char* label;
        const char* spoken;
    } cases[] = {
        {"➕ Kanaal Toevoegen & Opslaan", "Kanaal Toevoegen & Opslaan"},
        {" ⚙️ Beheren & Rangschikken ", "Beheren & Rangschikken"},
        {"🗑️ Verwijderen", "Verwijderen"},
        {"🔤 A-Z Sorteren", "A-Z Sorteren"},
        {"👩🏽‍💻 Werk", "Werk"},         // a sequence joined by U+200D, with a skin tone
        {"Naam:", "Naam:"},             // nothing to drop
        {"1. Hoofdgroep", "1. Hoofdgroep"}, // a digit is no pictograph
        {"Kijk 📺 nu", "Kijk 📺 nu"},     // only leading symbols go
        {" ➕ ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(spoken_name(QString::fromUtf8(c.label)), QString::fromUtf8(c.spoken)) << c.label;
}

// U+2699 U+FE0F: the default text family has a plain gear, which Qt would take.
TEST_F(MainWindow, GearOfTheStructureTabIsDrawnInColour)
{
    if (test::without_colour_emoji())
        GTEST_SKIP() << "no colour emoji font here (under wine)";
    start();
    QTabBar* tabs = gui->notebook->tabBar();
    const QImage image = tabs->grab().toImage();
    const QRect tab = tabs->tabRect(1);
    // The symbol stands in the first third of the tab, after a space.
    EXPECT_TRUE(has_colour(image, QRect(tab.topLeft(), QSize(tab.width() / 3, tab.height()))));
    EXPECT_NE(QFontInfo(QApplication::font()).family(), "Noto Color Emoji")
        << "the emoji family must never become the text family";
}

// The form's grid: labels against the left, pickers and entries centred in the second column,
// widths in characters (each as wide as the digit "0" of the field's font), separator and add button across both columns, all of it at
// its natural size in the top left corner of the page.
TEST_F(MainWindow, AddFormLayout)
{
    start();
    const struct {
        QString label;
        QWidget* field;
        int chars;
    } rows[] = {
        {"1. Hoofdgroep (bijv. Beeld, Muziek):", gui->group_cb, 32},
        {"2. Categorie (bijv. Fotografie, Reacties):", gui->cat_cb, 32},
        {"3. Subcategorie (bijv. Vocal Coaches):", gui->sub_cb, 32},
        {"Kanaal Naam:", gui->name_entry, 35},
        {"Omschrijving:", gui->desc_entry, 35},
        {"YouTube URL:", gui->url_entry, 35},
    };
    QList<QLabel*> labels = gui->tab_add->findChildren<QLabel*>();
    // Above the form, the line shown while the file cannot be used (hidden here).
    EXPECT_EQ(labels.removeIf([](const QLabel* l) { return l->objectName() == "unusable_file_line"; }), 1);
    // The lines of information stay hidden while they have nothing to say.
    labels.removeIf([this](const QLabel* label) { return label == gui->url_hint || label == gui->place_hint; });
    EXPECT_FALSE(gui->url_hint->isVisibleTo(gui->tab_add));
    EXPECT_FALSE(gui->place_hint->isVisibleTo(gui->tab_add));
    ASSERT_EQ(labels.size(), 6);
    int column_1_left = 0;
    int column_1_right = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        auto found = std::find_if(labels.begin(), labels.end(),
                                  [&](QLabel* l) { return l->text() == row.label; });
        ASSERT_NE(found, labels.end());
        QLabel* label = *found;
        EXPECT_EQ(label->buddy(), row.field);
        EXPECT_EQ(row.field->accessibleName(), row.label);
        EXPECT_EQ(label->x(), 10 + 10) << "page padding, then the shared padding";
        EXPECT_EQ(label->geometry().center().y(), row.field->geometry().center().y());

        // The text area holds the given number of zeros (a line edit keeps 2 pixels on each
        // side of its text), and not one more; and no length limit cuts a text.
        auto* picker = qobject_cast<PickerComboBox*>(row.field);
        QLineEdit* edit = picker ? picker->lineEdit() : static_cast<QLineEdit*>(row.field);
        const int text_area = edit->contentsRect().width() - 4;
        const QFontMetrics metrics(row.field->font());
        const int wanted = metrics.horizontalAdvance(QLatin1Char('0')) * row.chars;
        EXPECT_GE(text_area, wanted);
        EXPECT_LT(text_area, wanted + metrics.horizontalAdvance(QLatin1Char('0')));
        EXPECT_EQ(edit->maxLength(), std::numeric_limits<int>::max());

        // The widest widget of the second column sets its width; the others stand centred.
        column_1_left = column_1_left ? std::min(column_1_left, row.field->x()) : row.field->x();
        column_1_right = std::max(column_1_right, row.field->geometry().right());
    }
    for (const auto& row : rows) {
        const int left_gap = row.field->x() - column_1_left;
        const int right_gap = column_1_right - row.field->geometry().right();
        EXPECT_LE(std::abs(left_gap - right_gap), 1) << row.label.toStdString();
    }

    auto* button = gui->tab_add->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    QFrame* line = nullptr;
    for (QFrame* frame : gui->tab_add->findChildren<QFrame*>())
        if (frame->frameShape() == QFrame::HLine)
            line = frame;
    ASSERT_NE(line, nullptr);
    const int grid_right = column_1_right + 10;
    EXPECT_EQ(line->x(), 10);
    EXPECT_EQ(line->geometry().right(), grid_right);
    EXPECT_EQ(line->y() - 10, gui->sub_cb->geometry().bottom() + 1 + 6);
    EXPECT_EQ(button->x(), 10);
    EXPECT_EQ(button->geometry().right(), grid_right);
    EXPECT_EQ(button->y() - 15, gui->url_entry->geometry().bottom() + 1 + 6);
    EXPECT_LT(grid_right, gui->tab_add->width() - 10 - 1) << "the grid keeps its natural width";

    EXPECT_EQ(shown(button->text()), "➕ Kanaal Toevoegen & Opslaan");
    EXPECT_EQ(button->accessibleName(), "Kanaal Toevoegen & Opslaan");
    EXPECT_EQ(button->font().family(), test::kTextFamily);
    EXPECT_EQ(button->font().pointSize(), 10);
    EXPECT_TRUE(button->font().bold());
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(button->height(), QFontMetrics(button->font()).height() + 2 * 8 + 2 * 2)
        << "8 pixels above and below the text inside a 2 pixel border";
    const QImage image = button->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, button->height() / 2), QColor("#38bdf8"));
    EXPECT_TRUE(has_pixel(image, QColor("#0f172a"))) << "the text colour";
}

// The load error boxes come while the window has its title and size but no content yet;
// afterwards the window is built on empty data and the file is left as it was. The same holds
// when the file was read ahead on a thread, as the program does while Qt starts.
TEST_F(MainWindow, LoadErrorBoxComesBeforeTheContent)
{
    const struct {
        const char* file;
        const char* title;
        const char* text_start;
    } cases[] = {
        {"const dashboardData = {};\n", "Fout",
         "Geen geldige data-array [...] gevonden in data.js"},
        {"const dashboardData = [\n  {\"group\": \"A\",}\n];\n", "Fout in data.js",
         "Kan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: "},
    };
    for (const auto& c : cases)
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(std::string(c.title) + (ahead ? ", read ahead" : ""));
        dir.write("data.js", c.file);
        boxes.boxes.clear();
        std::optional<ReadAhead> read_ahead;
        if (ahead)
            read_ahead.emplace(std::nullopt);
        bool seen = false;
        QWidget window;
        boxes.on_box = [&](const ShownBox& box) {
            seen = true;
            EXPECT_EQ(box.kind, BoxKind::Error);
            EXPECT_EQ(box.parent, &window);
            EXPECT_EQ(window.windowTitle(), "Orbelin");
            EXPECT_EQ(window.size(), QSize(680, 700));
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
        };
        auto editor = std::make_unique<DashboardGUI>(
            &window, std::nullopt, DashboardGUI::StructurePage::Now,
            read_ahead ? &*read_ahead : nullptr);
        ASSERT_TRUE(seen);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, c.title);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(c.text_start))
            << boxes.boxes[0].text.toStdString();
        EXPECT_NE(header_of(window), nullptr);
        EXPECT_TRUE(editor->group_cb->list().isEmpty());
        EXPECT_EQ(dir.read("data.js"), c.file);
        boxes.on_box = nullptr;
    }
}

// A value nested too deep and a file too large to hold give their boxes at start, like any
// file that cannot be used, and the editor starts empty.
TEST_F(MainWindow, TooDeepAndTooLargeFilesShowTheirBoxAtStart)
{
    const struct {
        std::string content;
        std::int64_t size; // grown to this size as a sparse file when not 0
        const char* title;
        std::string text_start;
    } cases[] = {
        {"const dashboardData = " + std::string(1001, '[') + std::string(1001, ']') + ";\n", 0,
         "Fout in data.js",
         "Kan data.js niet inlezen vanwege een opmaakfout.\n\nDetails: Nested deeper than 1000 "
         "levels: line 1 column 1001 (char 1000)"},
        {"", std::int64_t{1} << 40, "Fout", "data.js is te groot om in te lezen: het bestand is 1,0 TB, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        dir.write("data.js", c.content);
        if (c.size) {
#ifdef _WIN32
            // Windows makes a file sparse only on request, and wine cannot grow one so far.
            GTEST_SKIP() << "no sparse file of 1 TB on Windows";
#endif
            std::error_code grown;
            std::filesystem::resize_file(dir.path("data.js"), static_cast<std::uintmax_t>(c.size), grown);
            ASSERT_FALSE(grown) << grown.message();
        }
        boxes.boxes.clear();
        QWidget window;
        auto editor = std::make_unique<DashboardGUI>(&window);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
        EXPECT_EQ(boxes.boxes[0].title, c.title);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith(QString::fromStdString(c.text_start)))
            << boxes.boxes[0].text.toStdString();
        EXPECT_TRUE(editor->group_cb->list().isEmpty());
    }
}

// A save that had to overwrite data.js in place and was killed leaves a whole copy of the former
// content; the next start says where it is, after the box of a file that the kill cut short, and
// before the window has content. The copy stays until the user removes it.
TEST_F(MainWindow, CopyLeftByAnInterruptedSaveIsNamedAtStart)
{
    const std::string old = "const dashboardData = [{\"group\": \"Oud\"}];\n";
    dir.write("data.js.opslagkopie", old);
    for (const char* file : {"const dashboardData = [\n    {\n        \"group\": \"Nieuw\"\n    }\n];\n",
                             "const dashboardData = [\n    {\n        \"gro"}) {
        SCOPED_TRACE(file);
        dir.write("data.js", file);
        boxes.boxes.clear();
        QWidget window;
        boxes.on_box = [&](const ShownBox&) {
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
        };
        auto editor = std::make_unique<DashboardGUI>(&window);
        ASSERT_FALSE(boxes.boxes.empty());
        const ShownBox& box = boxes.boxes.back();
        EXPECT_EQ(box.kind, BoxKind::Warning);
        EXPECT_EQ(box.parent, &window);
        EXPECT_EQ(box.title, "Opslaan onderbroken");
        EXPECT_TRUE(box.text.contains(dir.shown_path("data.js.opslagkopie")))
            << box.text.toStdString();
        EXPECT_EQ(boxes.boxes.size(), file[std::strlen(file) - 1] == '\n' ? 1u : 2u);
        EXPECT_EQ(dir.read("data.js.opslagkopie"), old);
        boxes.on_box = nullptr;
    }
}

// The tree is built when the structure page is selected, so a channel added on the add page
// shows there at the next switch.
TEST_F(MainWindow, StructurePageIsRebuiltWhenSelected)
{
    dir.write("data.js", R"(const dashboardData = [{"group": "A", "categories": []}];)");
    start();
    QTabBar* tabs = gui->notebook->tabBar();
    EXPECT_EQ(gui->tree->model()->rowCount(), 0) << "empty until first selected";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(gui->notebook->currentIndex(), 1);
    EXPECT_EQ(gui->tree->model()->rowCount(), 1);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    gui->group_cb->set_text("B");
    gui->cat_cb->set_text("C");
    gui->sub_cb->set_text("S");
    gui->name_entry->setText("N");
    gui->url_entry->setText("u");
    QTest::mouseClick(gui->tab_add->findChild<QPushButton*>(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(gui->tree->model()->rowCount(), 2);
}

// Fills the add form and presses its button.
void add_channel_through_form(DashboardGUI& gui, const QString& group)
{
    gui.group_cb->set_text(group);
    gui.cat_cb->set_text("C");
    gui.sub_cb->set_text("S");
    gui.name_entry->setText("N");
    gui.url_entry->setText("u");
    QTest::mouseClick(gui.tab_add->findChild<QPushButton*>(), Qt::LeftButton);
}

// `orbelin FILE`: the file elsewhere is read and every save goes there, never to data.js in the
// working directory; a file that is missing starts empty and the first change creates it. A
// file read ahead on a thread is saved the same way: what its load learned goes with it.
TEST_F(MainWindow, WorksOnTheFileItIsGiven)
{
    const std::string here = R"(const dashboardData = [{"group": "Hier", "categories": []}];)";
    dir.write("data.js", here);
    std::filesystem::create_directory(dir.path("elders"));
    dir.write("elders/lijst.js", R"(const dashboardData = [{"group": "Elders", "categories": []}];)");

    for (const bool ahead : {false, true})
    for (const std::string name : {"elders/lijst.js", "elders/nieuw.js"}) {
        SCOPED_TRACE(name + (ahead ? ", read ahead" : ""));
        if (ahead)
            dir.write("elders/lijst.js", R"(const dashboardData = [{"group": "Elders", "categories": []}];)");
        std::filesystem::remove(dir.path("elders/nieuw.js"));
        boxes.boxes.clear();
        std::optional<ReadAhead> read_ahead;
        if (ahead)
            read_ahead.emplace(dir.path(name));
        QWidget window;
        DashboardGUI editor(&window, dir.path(name), DashboardGUI::StructurePage::Now,
                            read_ahead ? &*read_ahead : nullptr);
        EXPECT_TRUE(boxes.boxes.empty());
        const QStringList groups = editor.group_cb->list();
        EXPECT_EQ(groups, name == "elders/lijst.js" ? QStringList{"Elders"} : QStringList{});

        add_channel_through_form(editor, "Nieuw");
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Succes");
        EXPECT_EQ(editor.group_cb->list(), groups + QStringList{"Nieuw"});
        EXPECT_NE(dir.read(name).find("\"Nieuw\""), std::string::npos);
        EXPECT_EQ(dir.read("data.js"), here);
    }
}

// The boxes name the file by its name in their fixed words ("Fout in lijst.js") and by the
// given path where they say where it is; the backup of a file that could not be used lies
// beside it; a folder that does not exist fails the first save with the usual box, and the
// form keeps what was typed.
TEST_F(MainWindow, BoxesAndBackupsOfTheFileItIsGiven)
{
    std::filesystem::create_directory(dir.path("elders"));
    const std::string broken = "const dashboardData = [{\"group\": 'A'}];\n";
    dir.write("elders/lijst.js", broken);
    const std::string file = dir.path("elders/lijst.js");
    {
        QWidget window;
        DashboardGUI editor(&window, file);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Fout in lijst.js");
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Kan lijst.js niet inlezen vanwege een opmaakfout."));

        // A file that could not be read is not written over.
        add_channel_through_form(editor, "G");
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
        EXPECT_TRUE(boxes.boxes[1].text.contains(dir.shown_path("elders/lijst.js") + " kon niet worden ingelezen"))
            << boxes.boxes[1].text.toStdString();
        EXPECT_EQ(dir.read("elders/lijst.js"), broken);
        EXPECT_FALSE(dir.exists("elders/lijst.js.bak"));
        EXPECT_TRUE(editor.group_cb->list().isEmpty()) << "the change was taken back";
    }

    boxes.boxes.clear();
    const std::string nowhere = dir.path("geen-map/lijst.js");
    QWidget window;
    DashboardGUI editor(&window, nowhere);
    EXPECT_TRUE(boxes.boxes.empty());
    add_channel_through_form(editor, "G");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Fout bij opslaan");
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Kan " + dir.shown_path("geen-map/lijst.js") + " niet opslaan"))
        << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(editor.group_cb->list().isEmpty()) << "the change was taken back";
    EXPECT_EQ(editor.name_entry->text(), "N");
    EXPECT_FALSE(dir.exists("geen-map"));
    EXPECT_FALSE(dir.exists("data.js"));
}

// The window's title names a file named on the command line, and every message that names the
// data file names it by its file name; started without a file, the title is "Orbelin" and the
// texts are those of data.js, word for word.
TEST_F(MainWindow, TitleAndMessagesNameTheFileBeingEdited)
{
    std::filesystem::create_directory(dir.path("elders"));
    const struct {
        std::optional<std::string> named; // as given on the command line
        std::string file;                 // within the folder
        QString title;
        QString name;                     // as the messages give it
    } cases[] = {
        {std::nullopt, "data.js", "Orbelin", "data.js"},
        {"./data.js", "data.js", "data.js — Orbelin", "data.js"},
        {"muziek.js", "muziek.js", "muziek.js — Orbelin", "muziek.js"},
        {dir.path("elders/kapot.js"), "elders/kapot.js", "kapot.js — Orbelin", "kapot.js"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The second group is not a record: it can be neither edited nor sorted.
        dir.write(c.file, "const dashboardData = [{\"group\": \"b\"}, 3];\n");
        boxes.boxes.clear();
        {
            QWidget window;
            DashboardGUI editor(&window, c.named);
            EXPECT_EQ(window.windowTitle(), c.title);
            window.show();
            add_channel_through_form(editor, "G");
            editor.notebook->setCurrentIndex(1);
            test::click_row(editor.tree, "g_1");
            editor.edit_selected_item();
            boxes.answers.push_back(true);
            editor.sort_alphabetically();
        }
        QStringList texts;
        for (const ShownBox& box : boxes.boxes)
            texts << box.text;
        EXPECT_EQ(texts, (QStringList{
                             "Kanaal 'N' is succesvol toegevoegd aan " + c.name + "!",
                             "Dit onderdeel is geen geldig item in " + c.name
                                 + " en kan niet worden bewerkt.",
                             "Wil je ALLE categorieën en kanalen alfabetisch sorteren?",
                             "Er is niets gesorteerd. In " + c.name + " is groep nr. 2 geen object.",
                         }));

        dir.write(c.file, "const dashboardData = [{\"group\": 'b'}];\n");
        boxes.boxes.clear();
        QWidget window;
        DashboardGUI editor(&window, c.named);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Fout in " + c.name);
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Kan " + c.name
                                                   + " niet inlezen vanwege een opmaakfout.\n\n"))
            << boxes.boxes[0].text.toStdString();
    }
}

// What a real message box showed.
struct RealBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title, text;
    QStringList buttons;
    QWidget* parent = nullptr;
};

// Outside tests the seam shows Qt's standard boxes: the icon of their kind, the window they
// belong to, and Dutch buttons.
TEST(RealMessageBoxes, AreQtBoxesOfTheirKindWithDutchButtons)
{
    QWidget window;
    window.show();
    struct Case {
        BoxKind kind;
        QMessageBox::Icon icon;
        QString press;
        QStringList buttons;
        bool answer;
    };
    const Case cases[] = {
        {BoxKind::Error, QMessageBox::Critical, "OK", {"OK"}, false},
        {BoxKind::Warning, QMessageBox::Warning, "OK", {"OK"}, false},
        {BoxKind::Information, QMessageBox::Information, "OK", {"OK"}, false},
        {BoxKind::Question, QMessageBox::Question, "Ja", {"Ja", "Nee"}, true},
        {BoxKind::Question, QMessageBox::Question, "Nee", {"Ja", "Nee"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press.toStdString());
        RealBox seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen.icon = box->icon();
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.parent = box->parentWidget();
            QAbstractButton* press = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seen.buttons << shown(button->text());
                if (shown(button->text()) == c.press)
                    press = button;
            }
            ASSERT_NE(press, nullptr);
            press->click();
        });
        bool answer = false;
        switch (c.kind) {
        case BoxKind::Error: show_error(&window, "Titel", "Tekst"); break;
        case BoxKind::Warning: show_warning(&window, "Titel", "Tekst"); break;
        case BoxKind::Information: show_information(&window, "Titel", "Tekst"); break;
        case BoxKind::Question: answer = ask_yes_no(&window, "Titel", "Tekst"); break;
        }
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.title, "Titel");
        EXPECT_EQ(seen.text, "Tekst");
        EXPECT_EQ(seen.parent, &window);
        seen.buttons.sort();
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(answer, c.answer);
    }
}

} // namespace
} // namespace orbelin::ui
