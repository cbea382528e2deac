// Finding and moving rows of the structure tree in a real X server, as a user does: keys typed
// through the X server (xdotool) or sent to the focused widget, a drag with the real mouse, and
// data.js read back after every move.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QImage>
#include <QCursor>
#include <QWindow>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <ranges>
#include <string_view>

namespace orbelin::ui {
namespace {

using test::data_file_for;
using test::give_keyboard;
using test::xdotool;
using test::selected_code;
using test::tree_rows;

const std::string kJson = R"([
{"group": "Wetenschap", "categories": [
  {"name": "Proeven", "subcategories": [
    {"name": "Natuurkunde", "channels": [
      {"name": "📺 Steve Mould", "desc": "", "url": "https://www.youtube.com/@SteveMould"},
      {"name": "Steve Ramsey", "desc": "hout", "url": "https://www.youtube.com/@steveramsey", "x": [1]}]},
    {"name": "Scheikunde", "channels": [{"name": "Été", "desc": "", "url": "https://e.example"}]}]},
  {"name": "Nog sorteren", "subcategories": [
    {"name": "Natuurkunde", "channels": [{"name": "Vogels", "desc": "", "url": "https://v.example"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Koor", "channels": [{"name": "Steve Mould", "desc": "", "url": "https://m.example"}]}]}]}
])";

const QStringList kRows = {
    "📂 [Wetenschap]",
    "  📁 [Proeven]",
    "    📂 Natuurkunde",
    "      📺 📺 Steve Mould",
    "      📺 Steve Ramsey",
    "    📂 Scheikunde",
    "      📺 Été",
    "  📁 [Nog sorteren]",
    "    📂 Natuurkunde",
    "      📺 Vogels",
    "📂 [Muziek]",
    "  📁 [Zang]",
    "    📂 Koor",
    "      📺 Steve Mould",
};

class FindAndMove : public test::EditorTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        start(data_file_for(kJson));
        open_structure_page();
        ASSERT_TRUE(give_keyboard(&root));
        ASSERT_EQ(tree_rows(gui->tree), kRows);
    }

    QLineEdit* entry() const
    {
        for (auto* line : gui->tab_manage->findChildren<QLineEdit*>())
            if (line->accessibleName() == "Zoeken")
                return line;
        return nullptr;
    }
    QString count() const
    {
        QLabel* label = entry() ? entry()->parentWidget()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QStringLiteral("no count");
    }
    bool searching() const { return entry() && entry()->isVisible(); }

    // Types `text` a character at a time into whatever has the keyboard, as a keyboard does:
    // the first character opens the entry and takes the keyboard there.
    static void type(const QString& text)
    {
        for (const QString& character : text.toUcs4() | std::views::transform([](char32_t c) {
                 return QString::fromUcs4(&c, 1);
             })) {
            QWidget* target = QApplication::focusWidget();
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, character, {});
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, character, {});
        }
    }

    // Sends a key to the widget that has the keyboard, as Qt delivers one.
    static void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    // Marks the row at `mark` with Ctrl+X and pastes it with Ctrl+V on the row at `on`.
    static void cut_and_paste(QTreeView* tree, const char* mark, const char* on)
    {
        test::click_row(tree, mark);
        key(Qt::Key_X, Qt::ControlModifier);
        test::click_row(tree, on);
        key(Qt::Key_V, Qt::ControlModifier);
    }
    void cut_and_paste(const char* mark, const char* on) { cut_and_paste(gui->tree, mark, on); }

    QPoint on_screen(const char* code, int dy = 0) const
    {
        const QModelIndex row = test::find_row(gui->tree, code);
        gui->tree->scrollTo(row);
        return gui->tree->viewport()->mapToGlobal(gui->tree->visualRect(row).center())
            + QPoint(0, dy);
    }

    // Drags the row at `from` with the real mouse and lets go at `to`.
    void drag(QPoint from, QPoint to)
    {
        auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()),
                                                    QString::number(p.y())}; };
        QStringList steps = at(from) + QStringList{"mousedown", "1", "sleep", "0.2"};
        for (int i = 1; i <= 4; ++i)
            steps += at(from + (to - from) * i / 4) + QStringList{"sleep", "0.2"};
        steps += at(to) + QStringList{"sleep", "0.3", "mouseup", "1"};
        // Started, not waited for: the drag runs an event loop of its own meanwhile.
        QProcess mouse;
        mouse.start("xdotool", steps);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mouse.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(mouse.exitCode(), 0);
        QTest::qWait(300); // the move runs once the drag is over
    }
};

// Only Tab and Shift+Tab into the tree select the row its focus frame is on: the keyboard that
// comes back to a rebuilt tree after a page switch or a box leaves it with no row selected, so
// that "Verwijderen" asks about nothing. No window manager here hands the keyboard on.
TEST_F(FindAndMove, OnlyTabIntoTheTreeSelectsTheFocusRow)
{
    test::click_row(gui->tree, "ch_0_0_0_1");
    ASSERT_TRUE(xdotool({"key", "ctrl+Tab"}));
    ASSERT_TRUE(QTest::qWaitFor([this] { return gui->notebook->currentIndex() == 0; }, 5000));
    // Off the first picker, where the keys' release would count as typing.
    QPushButton* add = test::find_button(gui->tab_add, "➕ Kanaal Toevoegen & Opslaan");
    add->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    gui->group_cb->set_text("Muziek");
    gui->cat_cb->set_text("Zang");
    gui->sub_cb->set_text("Koor");
    gui->name_entry->setText("Nieuw koor");
    gui->desc_entry->setText("Zang");
    gui->url_entry->setText("https://www.youtube.com/@nieuwkoor");
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ASSERT_EQ(boxes.boxes[0].title, "Succes") << boxes.boxes[0].text.toStdString();
    ASSERT_EQ(QApplication::focusWidget(), gui->name_entry);
    ASSERT_TRUE(xdotool({"key", "ctrl+Tab"})); // the page gives the keyboard to its tree again
    ASSERT_TRUE(QTest::qWaitFor([this] { return gui->notebook->currentIndex() == 1; }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(tree_rows(gui->tree).size(), kRows.size() + 1) << "rebuilt with the new channel";
    EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    EXPECT_EQ(selected_code(gui->tree), "") << "after a page switch";

    // A box over the window takes the keyboard and gives it back to the tree when it closes.
    gui->tree->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), gui->tree);
    {
        QMessageBox box(QMessageBox::Information, "Vak", "Tekst", QMessageBox::Ok, &root);
        box.open();
        ASSERT_TRUE(give_keyboard(&box));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }, 5000));
    }
    ASSERT_TRUE(give_keyboard(&root));
    EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    EXPECT_EQ(selected_code(gui->tree), "") << "after a box";

    // Shift+Tab from the button after the tree, and Tab from the page's tabs.
    for (const char* keys : {"shift+Tab", "Tab"}) {
        SCOPED_TRACE(keys);
        gui->tree->clearSelection();
        if (std::string_view(keys) == "Tab")
            gui->notebook->tabBar()->setFocus(Qt::OtherFocusReason);
        else
            test::find_button(gui->tab_manage, "⬆️ Omhoog")->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(xdotool({"key", keys}));
        ASSERT_TRUE(QTest::qWaitFor([this] { return gui->tree->hasFocus(); }, 5000));
        EXPECT_EQ(selected_code(gui->tree), "g_0");
    }
}

TEST_F(FindAndMove, TypingFindsRowsByPartOfTheirNameOrUrl)
{
    test::click_row(gui->tree, "g_0");
    const QRect tree_place = gui->tree->geometry();
    gui->tree->collapse(test::find_row(gui->tree, "g_1"));

    // Typed through the X server into the tree, whose own type-ahead would have stayed put.
    ASSERT_TRUE(xdotool({"type", "--delay", "30", "mould"}));
    QTest::qWait(50);
    ASSERT_TRUE(searching());
    EXPECT_EQ(QApplication::focusWidget(), entry());
    EXPECT_EQ(entry()->text(), "mould");
    EXPECT_EQ(count(), "1 van 2");
    EXPECT_EQ(selected_code(gui->tree), "ch_0_0_0_0") << "past the leading emoji";
    EXPECT_EQ(gui->tree->currentIndex().data(PathCodeRole).toString(), "ch_0_0_0_0");
    EXPECT_EQ(entry()->accessibleDescription(), "Steve Mould, 1 van 2");
    EXPECT_EQ(gui->tree->geometry(), tree_place) << "the entry stands over the tree";
    const QWidget* box = entry()->parentWidget();
    EXPECT_TRUE(gui->tree->viewport()->rect().contains(
        QRect(gui->tree->viewport()->mapFrom(box->parentWidget(), box->pos()), box->size())))
        << "over the tree's rows";

    // Next and previous, round the ends; a match inside a closed row opens it.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* selected;
        const char* count;
    } steps[] = {
        {Qt::Key_Down, {}, "ch_1_0_0_0", "2 van 2"},
        {Qt::Key_Down, {}, "ch_0_0_0_0", "1 van 2"},
        {Qt::Key_Up, {}, "ch_1_0_0_0", "2 van 2"},
        {Qt::Key_F3, {}, "ch_0_0_0_0", "1 van 2"},
        {Qt::Key_F3, Qt::ShiftModifier, "ch_1_0_0_0", "2 van 2"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.count);
        key(step.key, step.modifiers);
        EXPECT_EQ(selected_code(gui->tree), step.selected);
        EXPECT_EQ(count(), step.count);
    }
    EXPECT_TRUE(gui->tree->isExpanded(test::find_row(gui->tree, "g_1")));
    EXPECT_TRUE(gui->tree->viewport()->rect().intersects(
        gui->tree->visualRect(test::find_row(gui->tree, "ch_1_0_0_0"))))
        << "scrolled into view";

    // Escape closes the entry; the row found stays selected, the tree has the keyboard back.
    key(Qt::Key_Escape);
    EXPECT_FALSE(searching());
    EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    EXPECT_EQ(selected_code(gui->tree), "ch_1_0_0_0");

    // Each text anew, from the top.
    const struct {
        QString typed;
        QString selected;
        QString count;
    } finds[] = {
        {"@steveramsey", "ch_0_0_0_1", "1 van 1"},          // by URL
        {"ete", "g_0", "1 van 2"},                          // "Wetenschap", then "Été"
        {"été", "g_0", "1 van 2"},
        {QStringLiteral("📺 Steve M"), "ch_0_0_0_0", "1 van 2"},
        {"STEVE", "ch_0_0_0_0", "1 van 3"},
        {"qqq", "ch_0_0_0_0", "geen resultaten"},           // the selection stays where it was
    };
    for (const auto& find : finds) {
        SCOPED_TRACE(find.typed.toStdString());
        gui->tree->setFocus();
        type(find.typed);
        ASSERT_TRUE(searching());
        EXPECT_EQ(entry()->text(), find.typed);
        EXPECT_EQ(selected_code(gui->tree), find.selected);
        EXPECT_EQ(count(), find.count);
        key(Qt::Key_Return);
        EXPECT_FALSE(searching());
    }
    gui->tree->setFocus();
    type("ete");
    key(Qt::Key_F3);
    EXPECT_EQ(selected_code(gui->tree), "ch_0_0_1_0");
}

TEST_F(FindAndMove, TheEntryStaysOpenWhileItHasTheKeyboardAndF3GoesOnAfterIt)
{
    test::click_row(gui->tree, "g_0");
    type("steve");
    ASSERT_TRUE(searching());
    EXPECT_EQ(count(), "1 van 3");
    // Time to read the count: the entry waits, and Down and F3 still go to the next matches.
    QTest::qWait(3000);
    ASSERT_TRUE(searching()) << "closed without a key";
    EXPECT_EQ(QApplication::focusWidget(), entry());
    key(Qt::Key_Down);
    EXPECT_EQ(selected_code(gui->tree), "ch_0_0_0_1");
    EXPECT_EQ(count(), "2 van 3");
    key(Qt::Key_F3);
    EXPECT_EQ(selected_code(gui->tree), "ch_1_0_0_0");
    EXPECT_EQ(count(), "3 van 3");

    // Closed, F3 and Shift+F3 go on with "steve" from the row selected, round the ends.
    key(Qt::Key_Escape);
    ASSERT_FALSE(searching());
    EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* selected;
    } steps[] = {
        {{}, "ch_0_0_0_0"}, {{}, "ch_0_0_0_1"}, {Qt::ShiftModifier, "ch_0_0_0_0"},
        {Qt::ShiftModifier, "ch_1_0_0_0"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.selected);
        key(Qt::Key_F3, step.modifiers);
        EXPECT_EQ(selected_code(gui->tree), step.selected);
        EXPECT_FALSE(searching());
        EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    }
    test::click_row(gui->tree, "ch_0_0_1_0"); // "Été", between the second and the third
    key(Qt::Key_F3);
    EXPECT_EQ(selected_code(gui->tree), "ch_1_0_0_0");
    test::click_row(gui->tree, "ch_0_0_1_0");
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selected_code(gui->tree), "ch_0_0_0_1");

    // Ctrl+F anywhere on the page opens it empty, with the keyboard.
    press("⬆️ Omhoog"); // the button takes the keyboard; moves the subcategory nowhere
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(searching());
    EXPECT_EQ(entry()->text(), "");
    EXPECT_EQ(count(), "");
    EXPECT_EQ(QApplication::focusWidget(), entry());

    type("vog");
    EXPECT_EQ(selected_code(gui->tree), "ch_0_1_0_0");
    test::click_row(gui->tree, "g_1"); // a click elsewhere
    EXPECT_FALSE(searching());
    EXPECT_EQ(selected_code(gui->tree), "g_1");
    key(Qt::Key_F3);
    EXPECT_EQ(selected_code(gui->tree), "ch_0_1_0_0") << "the text searched last";
}

TEST_F(FindAndMove, ADraggedChannelLandsInAnotherGroupsSubcategory)
{
    const std::string before = dir.read("data.js");
    // On a row that cannot take it (a group): nothing happens.
    drag(on_screen("ch_0_0_0_1"), on_screen("g_1"));
    EXPECT_EQ(dir.read("data.js"), before);
    EXPECT_EQ(tree_rows(gui->tree), kRows);
    EXPECT_TRUE(boxes.boxes.empty());

    // On the subcategory row: last of its channels.
    drag(on_screen("ch_0_0_0_1"), on_screen("s_1_0_0"));
    EXPECT_EQ(selected_code(gui->tree), "ch_1_0_0_1");
    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([
{"group": "Wetenschap", "categories": [
  {"name": "Proeven", "subcategories": [
    {"name": "Natuurkunde", "channels": [
      {"name": "📺 Steve Mould", "desc": "", "url": "https://www.youtube.com/@SteveMould"}]},
    {"name": "Scheikunde", "channels": [{"name": "Été", "desc": "", "url": "https://e.example"}]}]},
  {"name": "Nog sorteren", "subcategories": [
    {"name": "Natuurkunde", "channels": [{"name": "Vogels", "desc": "", "url": "https://v.example"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Koor", "channels": [{"name": "Steve Mould", "desc": "", "url": "https://m.example"},
    {"name": "Steve Ramsey", "desc": "hout", "url": "https://www.youtube.com/@steveramsey", "x": [1]}]}]}]}
])"));

    // Between two rows of its own level: on the upper edge of the first channel of Koor.
    const int edge = gui->tree->visualRect(test::find_row(gui->tree, "ch_1_0_0_0")).height() / 2 - 2;
    drag(on_screen("ch_0_0_1_0"), on_screen("ch_1_0_0_0", -edge));
    EXPECT_EQ(selected_code(gui->tree), "ch_1_0_0_0");
    EXPECT_EQ(tree_rows(gui->tree).mid(8), (QStringList{
        "📂 [Muziek]", "  📁 [Zang]", "    📂 Koor", "      📺 Été", "      📺 Steve Mould",
        "      📺 Steve Ramsey"}));
}

// While a row is dragged, the user sees where it lands: its picture stands off the row under
// the pointer, a row that takes the drop is filled over the tree's width, and the line between
// two rows runs across it.
TEST_F(FindAndMove, ADragLeavesTheRowUnderThePointerAndItsMarkInSight)
{
    QWidget* rows = gui->tree->viewport();
    const QColor base = rows->palette().color(QPalette::Base);
    // Whether the pixel at x in row y, over the tree's width, is clearly not the background.
    const auto marked = [&](const QImage& image, int x, int y) {
        const QColor p = image.pixelColor(x, y);
        return std::abs(p.red() - base.red()) + std::abs(p.green() - base.green())
            + std::abs(p.blue() - base.blue()) > 30;
    };
    // Holds the drag over `to` for a while, and there calls `look` once with the tree's rows
    // as drawn and the drag's picture on the screen.
    const auto hold_over = [&](QPoint from, QPoint to,
                               const std::function<void(const QImage&, QRect)>& look) {
        bool looked = false;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (looked || (QCursor::pos() - to).manhattanLength() > 1)
                return;
            for (QWindow* window : QGuiApplication::allWindows())
                if (window->isVisible()
                    && QByteArray(window->metaObject()->className()) == "QShapedPixmapWindow") {
                    looked = true;
                    look(rows->grab().toImage(), window->geometry());
                }
        });
        poll.start();
        auto at = [](QPoint p) { return QStringList{"mousemove", QString::number(p.x()),
                                                    QString::number(p.y())}; };
        QStringList steps = at(from) + QStringList{"mousedown", "1", "sleep", "0.2"};
        for (int i = 1; i <= 4; ++i)
            steps += at(from + (to - from) * i / 4) + QStringList{"sleep", "0.2"};
        steps += at(to) + QStringList{"sleep", "1", "mousemove", "5", "5", "sleep", "0.3",
                                      "mouseup", "1"}; // let go outside the window: no move
        QProcess mouse;
        mouse.start("xdotool", steps);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mouse.state() == QProcess::NotRunning; }, 10000));
        EXPECT_TRUE(looked) << "no drag picture over the target";
        QTest::qWait(300);
    };
    const auto row_on_screen = [&](const char* code) {
        const QRect cell = gui->tree->visualRect(test::find_row(gui->tree, code));
        return QRect(rows->mapToGlobal(QPoint(0, cell.top())), QSize(rows->width(), cell.height()));
    };

    // Onto the subcategory "Koor", which takes a channel.
    const QRect koor = row_on_screen("s_1_0_0");
    hold_over(on_screen("ch_0_0_0_1"), koor.center(), [&](const QImage& image, QRect picture) {
        EXPECT_FALSE(picture.intersects(koor)) << "the picture covers the row under the pointer";
        const int y = rows->mapFromGlobal(koor.center()).y();
        for (int x : {2, rows->width() / 2, rows->width() - 3})
            EXPECT_TRUE(marked(image, x, y)) << "the row that takes it, at x " << x;
    });
    // Between the two channels of Natuurkunde: the line at the upper edge of the second.
    const QRect ramsey = row_on_screen("ch_0_0_0_1");
    const QPoint edge(ramsey.center().x(), ramsey.top() + 2);
    hold_over(on_screen("ch_0_0_1_0"), edge, [&](const QImage& image, QRect picture) {
        EXPECT_FALSE(picture.intersects(QRect(edge - QPoint(0, ramsey.height() / 2),
                                              QSize(1, ramsey.height()))))
            << "the picture covers the line";
        const int y = rows->mapFromGlobal(ramsey.topLeft()).y();
        for (int x : {2, rows->width() / 2, rows->width() - 3})
            EXPECT_TRUE(marked(image, x, y) || marked(image, x, y - 1))
                << "the line across the width, at x " << x;
    });
    EXPECT_EQ(tree_rows(gui->tree), kRows) << "let go outside: nothing moved";
}

TEST_F(FindAndMove, CtrlXAndCtrlVMoveEachLevel)
{
    const struct {
        const char* mark;
        const char* on;
        QString selected; // the moved row afterwards
        QStringList rows;
    } cases[] = {
        {"ch_0_1_0_0", "s_1_0_0", "ch_1_0_0_1", // a channel onto a subcategory: last
         {"📂 [Wetenschap]", "  📁 [Proeven]", "    📂 Natuurkunde", "      📺 📺 Steve Mould",
          "      📺 Steve Ramsey", "    📂 Scheikunde", "      📺 Été", "  📁 [Nog sorteren]",
          "    📂 Natuurkunde", "📂 [Muziek]", "  📁 [Zang]", "    📂 Koor",
          "      📺 Steve Mould", "      📺 Vogels"}},
        {"ch_0_0_0_0", "ch_0_0_1_0", "ch_0_0_1_1", // onto a channel: right after it
         {"📂 [Wetenschap]", "  📁 [Proeven]", "    📂 Natuurkunde", "      📺 Steve Ramsey",
          "    📂 Scheikunde", "      📺 Été", "      📺 📺 Steve Mould", "  📁 [Nog sorteren]",
          "    📂 Natuurkunde", "      📺 Vogels", "📂 [Muziek]", "  📁 [Zang]", "    📂 Koor",
          "      📺 Steve Mould"}},
        {"s_0_0_1", "c_1_0", "s_1_0_1", // a subcategory with its channels onto a category
         {"📂 [Wetenschap]", "  📁 [Proeven]", "    📂 Natuurkunde", "      📺 📺 Steve Mould",
          "      📺 Steve Ramsey", "  📁 [Nog sorteren]", "    📂 Natuurkunde",
          "      📺 Vogels", "📂 [Muziek]", "  📁 [Zang]", "    📂 Koor",
          "      📺 Steve Mould", "    📂 Scheikunde", "      📺 Été"}},
        {"c_0_1", "g_1", "c_1_1", // a category onto a group
         {"📂 [Wetenschap]", "  📁 [Proeven]", "    📂 Natuurkunde", "      📺 📺 Steve Mould",
          "      📺 Steve Ramsey", "    📂 Scheikunde", "      📺 Été", "📂 [Muziek]",
          "  📁 [Zang]", "    📂 Koor", "      📺 Steve Mould", "  📁 [Nog sorteren]",
          "    📂 Natuurkunde", "      📺 Vogels"}},
        {"g_0", "g_1", "g_1", // a group after another
         {"📂 [Muziek]", "  📁 [Zang]", "    📂 Koor", "      📺 Steve Mould",
          "📂 [Wetenschap]", "  📁 [Proeven]", "    📂 Natuurkunde", "      📺 📺 Steve Mould",
          "      📺 Steve Ramsey", "    📂 Scheikunde", "      📺 Été", "  📁 [Nog sorteren]",
          "    📂 Natuurkunde", "      📺 Vogels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mark);
        dir.write("data.js", data_file_for(kJson));
        QWidget window;
        DashboardGUI fresh(&window);
        window.show();
        ASSERT_TRUE(give_keyboard(&window));
        fresh.notebook->setCurrentIndex(1);
        cut_and_paste(fresh.tree, c.mark, c.on);
        EXPECT_EQ(tree_rows(fresh.tree), c.rows);
        EXPECT_EQ(selected_code(fresh.tree), c.selected);
        // Written at once: the file read anew shows the same rows.
        QWidget other;
        DashboardGUI reread(&other);
        reread.notebook->setCurrentIndex(1);
        EXPECT_EQ(tree_rows(reread.tree), c.rows);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FindAndMove, NothingMovesWithoutAMarkOrToAPlaceThatCannotTakeIt)
{
    const std::string before = dir.read("data.js");
    auto marked = [this](const char* code) {
        return test::find_row(gui->tree, code).data(Qt::FontRole).value<QFont>().italic();
    };
    test::click_row(gui->tree, "ch_0_0_0_0");
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(marked("ch_0_0_0_0"));
    EXPECT_FALSE(marked("ch_0_0_0_1"));
    key(Qt::Key_Escape); // forgets the mark
    EXPECT_FALSE(marked("ch_0_0_0_0"));
    test::click_row(gui->tree, "s_1_0_0");
    key(Qt::Key_V, Qt::ControlModifier);
    cut_and_paste("ch_0_0_0_0", "c_1_0"); // a channel onto a category
    cut_and_paste("c_0_0", "s_1_0_0");    // a category onto a subcategory
    EXPECT_EQ(dir.read("data.js"), before);
    EXPECT_EQ(tree_rows(gui->tree), kRows);
    EXPECT_TRUE(boxes.boxes.empty());

    // A subcategory into a category that holds one of its name: refused with a box.
    cut_and_paste("s_0_1_0", "c_0_0");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Verplaatsen niet mogelijk");
    EXPECT_EQ(boxes.boxes[0].text, "In de categorie \"Proeven\" staat al een subcategorie "
                                   "\"Natuurkunde\". Er is niets verplaatst.");
    EXPECT_EQ(dir.read("data.js"), before);
    EXPECT_EQ(tree_rows(gui->tree), kRows);
}

} // namespace
} // namespace orbelin::ui
