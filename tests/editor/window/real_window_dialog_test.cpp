// The editor in a real X server: the edit dialog is bound to the main window as a transient
// window (read back with xprop, as a window manager reads it); a box at start-up stands where
// the main window will; no window cuts its content, with the default font, a large desktop font
// or a doubled scale (ORBELIN_TEST_LOOK names the case that CTest set up); focus shows; Enter on
// the deletion question keeps the record; long texts show their beginning. Screenshots of both
// pages and both forms of the dialog are kept in $ORBELIN_SCREENSHOTS when it is set.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orbelin::ui {
namespace {

using test::data_file_for;
using test::give_keyboard;

const std::string kFixture = data_file_for(R"([
{"group": "Beeld", "categories": [
  {"name": "Fotografie", "subcategories": [
    {"name": "Camera's", "channels": [
      {"name": "Lichtmeters", "desc": "Alles over licht en belichting",
       "url": "https://www.youtube.com/@lichtmeters-en-belichting"},
      {"name": "Telelens", "desc": "Verre dingen dichtbij", "url": "https://www.youtube.com/@tele"},
      {"name": "Nieuws", "desc": "Begin van een lange omschrijving over film, fotografie, muziek, het weer en boek België nieuws tot het eind",
       "url": "https://www.youtube.com/@nieuws"}]}]},
  {"name": "Reacties", "subcategories": [{"name": "Films", "channels": []}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Vocal Coaches", "channels": [{"name": "🔭 Sterrenkijkers", "desc": "", "url": "u"}]}]}]}
])");

// The case CTest set up: "default" (the default font at 96 DPI), "large-font" (a 14 point
// desktop font), "double-scale" (QT_SCALE_FACTOR=2 on a screen too small for that) or
// "double-scale-small-screen" (the same on a screen too small even for the add page's form).
std::string look()
{
    const char* value = std::getenv("ORBELIN_TEST_LOOK");
    return value ? value : "default";
}

QString describe(const QWidget* widget)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<const QPushButton*>(widget))
        text = button->text();
    return QString::fromLatin1(widget->metaObject()->className()) + " '" + text + "' "
        + widget->objectName();
}

// Every shown widget inside `window` that is cut: one that sticks out of its parent (other than
// the content of a scroll area), a label or button smaller than its text needs, an entry or
// picker lower than its text, a tab beyond its tab bar.
QStringList cut_widgets(const QWidget* window)
{
    QStringList cut;
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow())
            continue;
        const auto* area = qobject_cast<const QScrollArea*>(widget->parentWidget()->parentWidget());
        const bool scrolled = area && area->widget() == widget;
        if (!scrolled && !widget->parentWidget()->rect().contains(widget->geometry()))
            cut << describe(widget) + " sticks out of its parent";
        const bool has_text =
            qobject_cast<const QLabel*>(widget) || qobject_cast<const QPushButton*>(widget);
        if (has_text && widget->size() != widget->size().expandedTo(widget->minimumSizeHint()))
            cut << describe(widget) + " is smaller than its text";
        // A field may be drawn tighter than the style would have it, never below its text.
        const bool field =
            qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget);
        if (field && widget->height() < widget->fontMetrics().height())
            cut << describe(widget) + " is lower than its text";
        if (auto* tabs = qobject_cast<const QTabBar*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                if (!tabs->rect().contains(tabs->tabRect(i)))
                    cut << "tab " + tabs->tabText(i) + " is cut";
    }
    return cut;
}

// A window's size: at least `designed`, but never beyond the screen's free area; with
// the default font exactly `designed`.
void expect_fitted(const QWidget* window, QSize designed)
{
    const QSize room = window->screen()->availableGeometry().size();
    EXPECT_TRUE(window->frameGeometry().width() <= room.width()
                && window->frameGeometry().height() <= room.height())
        << window->width() << "x" << window->height() << " on " << room.width() << "x"
        << room.height();
    EXPECT_EQ(window->size(), window->size().expandedTo(designed.boundedTo(room)));
    if (look() == "default") {
        EXPECT_EQ(window->size(), designed);
    }
}

// Relative luminance and contrast ratio, as accessibility guidelines measure them.
double luminance(const QColor& colour)
{
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

// The number of pixels that differ clearly (by more than 64 in a channel) between two pictures.
int clearly_different_pixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > 64 || std::abs(p.green() - q.green()) > 64
                || std::abs(p.blue() - q.blue()) > 64)
                ++count;
        }
    return count;
}

// The action buttons' text keeps its proportion to the desktop's font: the size the layout gives
// it at Qt's default of 9 points, grown as much as the desktop's font is larger, never smaller;
// and it is drawn larger by as much.
void expect_button_text_with_desktop(const QWidget* window)
{
    const struct {
        const char* text;
        qreal designed;
    } buttons[] = {
        {"➕ Kanaal Toevoegen & Opslaan", 10}, {"⬆️ Omhoog", 9}, {"⬇️ Omlaag", 9},
        {"✏️ Bewerken", 9}, {"🗑️ Verwijderen", 9}, {"🔤 A-Z Sorteren", 9},
    };
    const qreal desktop = QApplication::font().pointSizeF();
    const qreal growth = std::max<qreal>(1, desktop / 9);
    if (look() == "large-font") {
        EXPECT_GT(growth, 1.5);
    }
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.text);
        const QPushButton* button = test::find_button(window, b.text);
        ASSERT_NE(button, nullptr);
        EXPECT_NEAR(button->font().pointSizeF(), b.designed * growth, 0.01);
        QFont as_designed = button->font();
        as_designed.setPointSizeF(b.designed);
        const int width = QFontMetrics(button->font()).horizontalAdvance(b.text);
        const int designed_width = QFontMetrics(as_designed).horizontalAdvance(b.text);
        EXPECT_GE(width, designed_width * growth * 0.9) << "drawn as large";
    }
}

class RealWindow : public test::EditorTest {
protected:
    void shoot(QWidget* window, const char* name)
    {
        const char* folder = std::getenv("ORBELIN_SCREENSHOTS");
        if (!folder)
            return;
        QTest::qWait(200); // the window's first paint
        const QPixmap shot = window->screen()->grabWindow(window->winId());
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + "/" + name + ".png")) << name;
    }

    QWidget* open_dialog(const char* path_code)
    {
        test::click_row(gui->tree, path_code);
        press("✏️ Bewerken");
        QWidget* dialog = QApplication::activeModalWidget();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        }
        return dialog;
    }

    // The window that `window` is transient for, as the X server holds it; 0 when none.
    static unsigned long transient_for(QWidget* window)
    {
        QProcess xprop;
        xprop.start("xprop", {"-id", QString::number(window->winId()), "WM_TRANSIENT_FOR"});
        EXPECT_TRUE(xprop.waitForFinished(5000));
        const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        // "WM_TRANSIENT_FOR(WINDOW): window id # 0x1200003"
        const qsizetype hash = out.indexOf('#');
        return hash < 0 ? 0 : out.mid(hash + 1).trimmed().toULong(nullptr, 16);
    }
};

TEST_F(RealWindow, WindowsShowTheirContentWholeAndTheDialogIsTransient)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    start(kFixture);
    EXPECT_EQ(root.logicalDpiY(), 96);
    if (look() == "large-font") {
        EXPECT_EQ(QApplication::font().family(), "DejaVu Sans");
        EXPECT_EQ(QApplication::font().pointSize(), 14);
    }
    if (look().starts_with("double-scale")) {
        EXPECT_EQ(root.devicePixelRatio(), 2.0);
        EXPECT_LT(root.screen()->availableGeometry().height(), 700) << "a screen too small";
    }
    if (look() == "double-scale-small-screen") {
        EXPECT_LT(root.screen()->availableGeometry().height(), root.minimumSizeHint().height())
            << "a screen too small for the form";
    }
    expect_fitted(&root, QSize(680, 700));
    EXPECT_EQ(root.minimumSize(), root.maximumSize()) << "the user cannot resize it";
    expect_button_text_with_desktop(&root);
    EXPECT_EQ(cut_widgets(&root), QStringList()) << "the add page";
    shoot(&root, ("add_page_" + look()).c_str());
    if (look() == "double-scale-small-screen") {
        // The form scrolls: the keyboard brings the add button into view.
        QPushButton* add = test::find_button(gui->tab_add, "➕ Kanaal Toevoegen & Opslaan");
        ASSERT_TRUE(give_keyboard(&root));
        gui->url_entry->setFocus(Qt::TabFocusReason);
        QProcess::execute("xdotool", {"key", "Tab"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return add->hasFocus(); }, 5000));
        auto* area = gui->tab_add->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        const QRect shown = add->rect().translated(add->mapTo(area->viewport(), QPoint(0, 0)));
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << shown.y() << "+" << shown.height();
        gui->notebook->tabBar()->setFocus();
    }
    open_structure_page();
    EXPECT_EQ(cut_widgets(&root), QStringList()) << "the structure page";
    shoot(&root, ("structure_page_" + look()).c_str());

    for (const char* code : {"ch_0_0_0_0", "g_0"}) {
        SCOPED_TRACE(code);
        QWidget* dialog = open_dialog(code);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(transient_for(dialog), root.winId());
        expect_fitted(dialog, QSize(450, 300));
        EXPECT_EQ(cut_widgets(dialog), QStringList()) << code;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Item Bewerken"));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        shoot(dialog, ((code[0] == 'c' ? "edit_channel_" : "edit_name_") + look()).c_str());
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A box at start-up comes before the window manager has placed the main window: the window is
// put in the middle of the screen first, and the box stands over it there, not over the
// screen's top left corner. Without a window manager the X server keeps the places Qt asks for.
TEST(RealStartUp, ErrorBoxStandsOverTheMiddleOfTheScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // At a doubled scale the window is taller than this screen and keeps its top on it; the
    // place of the box is the same question at every look.
    if (look() != "default")
        GTEST_SKIP() << "asked with the default look";
    test::WorkDir dir;
    dir.write("data.js", "const dashboardData = [{\"group\": 'A'}];\n");
    QRect box_place, window_place;
    QString title;
    // Runs in the box's own event loop, once it is shown.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        title = box->windowTitle();
        box_place = box->frameGeometry();
        window_place = box->parentWidget()->window()->frameGeometry();
        box->buttons().first()->click();
    });
    QWidget root;
    DashboardGUI gui(&root);
    EXPECT_EQ(title, "Fout in data.js");
    const QPoint middle = root.screen()->availableGeometry().center();
    EXPECT_LE((window_place.center() - middle).manhattanLength(), 2)
        << window_place.x() << "," << window_place.y();
    // Qt centres the box for the size it has before its text is laid out, so the centre of the
    // box as shown may lie some tens of pixels off; the far left would be hundreds.
    EXPECT_TRUE(window_place.contains(box_place));
    EXPECT_LE(std::abs(box_place.center().x() - middle.x()), 64) << box_place.x();
    EXPECT_LE(std::abs(box_place.center().y() - middle.y()), 64) << box_place.y();
}

// The tabs have the keyboard at start-up and show it; each plain button shows its focus as a
// border that stands out against the button's own colour (3:1, the least that accessibility
// guidelines ask of a focus mark).
TEST_F(RealWindow, FocusIsPlainToSee)
{
    start(kFixture);
    QTabBar* tabs = gui->notebook->tabBar();
    EXPECT_EQ(QApplication::focusWidget(), tabs);
    QTest::qWait(100);
    const QImage tabs_focused = tabs->grab().toImage();
    gui->name_entry->setFocus(Qt::TabFocusReason);
    EXPECT_GT(clearly_different_pixels(tabs_focused, tabs->grab().toImage()), 50);

    const struct {
        int page; // -1: the edit dialog of a channel
        const char* text;
        const char* background;
    } cases[] = {
        {0, "➕ Kanaal Toevoegen & Opslaan", "#38bdf8"},
        {1, "⬆️ Omhoog", "#334155"},
        {1, "⬇️ Omlaag", "#334155"},
        {1, "✏️ Bewerken", "#f59e0b"},
        {1, "🗑️ Verwijderen", "#ef4444"},
        {1, "🔤 A-Z Sorteren", "#475569"},
        {-1, "💾 Opslaan", "#38bdf8"},
    };
    QWidget* dialog = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.page >= 0) {
            gui->notebook->setCurrentIndex(c.page);
        } else if (!dialog) {
            test::click_row(gui->tree, "ch_0_0_0_0");
            press("✏️ Bewerken");
            dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(give_keyboard(dialog));
        }
        QPushButton* button = test::find_button(dialog ? dialog : &root, c.text);
        ASSERT_NE(button, nullptr);
        button->window()->setFocus(Qt::TabFocusReason);
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();

        const QColor background(c.background);
        const QColor border = focused.pixelColor(0, focused.height() / 2);
        EXPECT_GE(contrast(border, background), 3.0) << border.name().toStdString();
        EXPECT_GT(clearly_different_pixels(plain, focused), focused.width() + focused.height())
            << "a border all round";
    }
    if (dialog) {
        dialog->close();
    }
}

// Keys typed through the X server, as a user's come.
void type_keys(const QStringList& keys)
{
    QProcess::execute("xdotool", QStringList{"key", "--delay", "50"} + keys);
}

// From the keyboard alone: Tab into the tree selects the row that its focus frame is on, so that
// Bewerken edits that row; after an add, the keyboard is on the name entry for the next channel.
TEST_F(RealWindow, KeyboardActsOnTheRowItShowsAndComesBackToTheName)
{
    if (look() != "default")
        GTEST_SKIP() << "asked with the default look";
    start(kFixture);
    ASSERT_TRUE(give_keyboard(&root));
    type_keys({"ctrl+Tab", "Tab"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return gui->tree->hasFocus(); }, 5000));
    EXPECT_EQ(test::selected_code(gui->tree), "g_0");
    EXPECT_EQ(gui->tree->currentIndex(), test::find_row(gui->tree, "g_0")) << "the framed row";

    type_keys({"Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000))
        << "no dialog";
    QWidget* dialog = QApplication::activeModalWidget();
    EXPECT_EQ(dialog->windowTitle(), "Item Bewerken");
    auto* name = dialog->findChild<QLineEdit*>("name_ent");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Beeld");
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text.toStdString();
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    gui->notebook->setCurrentIndex(0);
    ASSERT_TRUE(give_keyboard(&root));
    QPushButton* add = test::find_button(gui->tab_add, "➕ Kanaal Toevoegen & Opslaan");
    ASSERT_NE(add, nullptr);
    // The release of the Space that opened the dialog may reach the window only now, on a busy
    // machine; on a picker it would count as typing there and empty the pickers below it.
    add->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    gui->group_cb->set_text("Beeld");
    gui->cat_cb->set_text("Fotografie");
    gui->sub_cb->set_text("Camera's");
    gui->name_entry->setText("Zoomlens");
    gui->url_entry->setText("https://www.youtube.com/@zoom");
    type_keys({"space"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000)) << "not added";
    EXPECT_EQ(boxes.boxes.back().title, "Succes") << boxes.boxes.back().text.toStdString();
    EXPECT_EQ(QApplication::focusWidget(), gui->name_entry);
}

// A stray Enter must not delete: the real question box answers it with "Nee". The box, like
// the windows, keeps within the screen.
TEST_F(RealWindow, EnterOnTheDeletionQuestionKeepsTheRecord)
{
    start(kFixture);
    ui::set_box_handler({}); // Qt's real boxes
    open_structure_page();
    test::click_row(gui->tree, "g_0");
    QString question;
    QStringList cut;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(give_keyboard(box));
        question = box->text();
        cut = cut_widgets(box);
        const QRect room = box->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(box->frameGeometry())) << "the box keeps within the screen";
        // Through the X server, as a user's key comes.
        QProcess::execute("xdotool", {"key", "Return"});
        QTimer::singleShot(5000, box, [box] {
            ADD_FAILURE() << "Enter did not answer the question";
            box->reject();
        });
    });
    press("🗑️ Verwijderen");
    EXPECT_EQ(question, "Weet je zeker dat je '📂 [Beeld]' wilt verwijderen?");
    EXPECT_EQ(cut, QStringList());
    EXPECT_EQ(test::selected_code(gui->tree), "g_0") << "the row stays, still selected";
    EXPECT_EQ(gui->tree->model()->rowCount(), 2);
    EXPECT_EQ(dir.read("data.js"), kFixture) << "nothing written";
}

// Sorting cannot be taken back either: Enter on its question answers "Nee" and keeps the order.
TEST_F(RealWindow, EnterOnTheSortQuestionKeepsTheOrder)
{
    start(kFixture);
    ui::set_box_handler({}); // Qt's real boxes
    open_structure_page();
    const QStringList rows_before = test::tree_rows(gui->tree);
    QString question;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(give_keyboard(box));
        question = box->text();
        QProcess::execute("xdotool", {"key", "Return"});
        QTimer::singleShot(5000, box, [box] {
            ADD_FAILURE() << "Enter did not answer the question";
            box->reject();
        });
    });
    // A "yes" would sort and show its box of success, which nobody answers.
    QTimer::singleShot(8000, &root, [] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "a box stayed open: " << open->windowTitle().toStdString();
            open->close();
        }
    });
    press("🔤 A-Z Sorteren");
    EXPECT_EQ(question, "Wil je ALLE categorieën en kanalen alfabetisch sorteren?");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box after the answer";
    EXPECT_EQ(test::tree_rows(gui->tree), rows_before);
    EXPECT_EQ(dir.read("data.js"), kFixture) << "nothing written";
}

// An entry holding more text than it can show shows the text's first words when the program
// fills it: a name chosen from a picker's list, an entry of the edit dialog as it opens.
TEST_F(RealWindow, LongTextsShowTheirBeginning)
{
    start(kFixture);
    const QString long_text = QStringLiteral(
        "Begin van een lange omschrijving over film, fotografie, muziek, het weer en boek "
        "België nieuws tot het eind");

    const std::string long_name = long_text.toStdString();
    gui->group_cb->set_list({long_name});
    gui->group_cb->showPopup();
    QAbstractItemView* list = gui->group_cb->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(gui->group_cb->text(), long_text);
    EXPECT_EQ(gui->group_cb->lineEdit()->cursorPosition(), 0);

    open_structure_page();
    test::click_row(gui->tree, "ch_0_0_0_2");
    press("✏️ Bewerken");
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    auto* desc = dialog->findChild<QLineEdit*>("desc_ent");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->text(), long_text);
    EXPECT_EQ(desc->cursorPosition(), 0);
    EXPECT_LT(desc->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), 10)
        << "scrolled to the start";
    dialog->close();
}

} // namespace
} // namespace orbelin::ui
