// The add page's hints, a channel's URL in the tree and the import of a Takeout list, in a real X
// server as a user meets them: keys through the X server (xdotool) or to the focused widget,
// the file chooser and the import dialog answered as a user answers them, data.js read back.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <ranges>

namespace orbelin::ui {
namespace {

using test::data_file_for;

// kA is the channel that kJson already holds as Kanaal A; kB and kC are new to it.
const std::string kA = "UCAAAAAAAAAAAAAAAAAAAAAA";
const std::string kB = "UCBBBBBBBBBBBBBBBBBBBBBB";
const std::string kC = "UCCCCCCCCCCCCCCCCCCCCCCC";

// Steve Mould's channel is here twice, the second time with http, no www, lower case and a closing
// slash. The URL hint has to see one channel in two places. The order matters too: the tests
// address rows by position.
const std::string kJson = R"([
{"group": "🎓 Leren", "categories": [
  {"name": "Proeven", "subcategories": [
    {"name": "Natuurkunde", "channels": [
      {"name": "📺 Steve Mould", "desc": "", "url": "https://www.youtube.com/@SteveMould"},
      {"name": "Kanaal A", "desc": "", "url": "https://www.youtube.com/channel/UCAAAAAAAAAAAAAAAAAAAAAA"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Koor", "channels": [{"name": "Mould weer", "desc": "", "url": "http://youtube.com/@stevemould/"}]}]}]}
])";

using test::give_keyboard;
using test::xdotool;

// Runs `act` on the modal window as soon as one is open for which it returns true; polls
// from inside whatever event loop is running, a dialog's own included.
void when_modal(std::function<bool(QWidget*)> act)
{
    // An `act` that returns false leaves its timer running. Two watchers can therefore be armed
    // together, one for the file chooser and one for the import dialog, each passing over the
    // other's window. An `act` may be called many times, so it must decide whether the window is
    // its own before it changes anything.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && act(modal))
            timer->deleteLater();
    });
    timer->start(50);
}

class ImportAndHints : public test::EditorTest {
protected:
    void SetUp() override
    {
        // xdotool reaches the window only through an X server. The test program picks the
        // offscreen platform when QT_QPA_PLATFORM is not set, so these tests need it set to xcb.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        start(data_file_for(kJson));
        // This comes after start(), because only a window that is shown can be given the keyboard.
        ASSERT_TRUE(give_keyboard(&root));
    }

    // Types into the widget that has the keyboard, a character at a time, as a keyboard does.
    static void type(QWidget* field, const QString& text)
    {
        field->setFocus(Qt::TabFocusReason);
        // Going by code point keeps an emoji together as one key press, where QChar would split it
        // into two halves.
        for (char32_t c : text.toUcs4()) {
            const QString character = QString::fromUcs4(&c, 1);
            // The character is carried by the event's text, so no key code is needed. The focus
            // widget is asked for anew each time, since a picker may pass the keyboard on to its
            // inner line edit.
            QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, character, {});
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, character, {});
        }
    }
};

TEST_F(ImportAndHints, NearNameHintOffersTheGroupFirstAndAddingStaysAsItWas)
{
    type(gui->group_cb, "Leren");
    EXPECT_TRUE(gui->place_hint->isVisible());
    EXPECT_EQ(gui->place_hint->text(), "Nieuw — bedoel je '🎓 Leren'?");
    // The hint cannot take the focus, so a screen reader gets its text as the description of the
    // picker it speaks of.
    EXPECT_EQ(gui->group_cb->accessibleDescription(), gui->place_hint->text());
    EXPECT_EQ(gui->place_hint->focusPolicy(), Qt::NoFocus);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([this] { return gui->group_cb->view()->isVisible(); }, 3000));
    EXPECT_EQ(gui->group_cb->view()->currentIndex().row(), 0);
    // Escape closes the list without taking the row that is current in it, so the typed name has
    // to survive.
    QTest::keyClick(gui->group_cb->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !gui->group_cb->view()->isVisible(); }, 3000));
    EXPECT_EQ(gui->group_cb->text(), "Leren");

    // No category list under a group that is new: the line still speaks of the group.
    type(gui->cat_cb, "proeven");
    EXPECT_EQ(gui->place_hint->text(), "Nieuw — bedoel je '🎓 Leren'?");
    EXPECT_EQ(gui->group_cb->accessibleDescription(), gui->place_hint->text());

    // The hint only informs: "Leren" is a new group.
    type(gui->sub_cb, "Nieuw");
    type(gui->name_entry, "Kanaal");
    type(gui->url_entry, "https://www.youtube.com/@nieuw");
    QTest::mouseClick(test::find_button(gui->tab_add, "➕ Kanaal Toevoegen & Opslaan"), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Succes");
    // The quote directly before the name matters: without it this search would also find the group
    // with the emoji, and a new group would not be proven.
    EXPECT_NE(dir.read("data.js").find("\"group\": \"Leren\""), std::string::npos);
    EXPECT_NE(dir.read("data.js").find("\"group\": \"🎓 Leren\""), std::string::npos);
}

TEST_F(ImportAndHints, NearNameOfACategoryUnderAGroupChosenFromTheList)
{
    gui->group_cb->setFocus(Qt::TabFocusReason);
    QTest::keyClick(gui->group_cb, Qt::Key_Down);
    ASSERT_TRUE(QTest::qWaitFor([this] { return gui->group_cb->view()->isVisible(); }, 3000));
    // Return takes the current row, the first group, with its emoji, so the name matches exactly
    // and no hint is due.
    QTest::keyClick(gui->group_cb->view(), Qt::Key_Return);
    ASSERT_EQ(gui->group_cb->text(), "🎓 Leren");
    EXPECT_FALSE(gui->place_hint->isVisible());
    // The name differs from the listed one in case only, which counts as near but not as the same.
    type(gui->cat_cb, "PROEVEN");
    EXPECT_EQ(gui->place_hint->text(), "Nieuw — bedoel je 'Proeven'?");
    EXPECT_EQ(gui->cat_cb->accessibleDescription(), gui->place_hint->text());
    // type() only adds key presses, so a field that still holds text is emptied first.
    gui->cat_cb->lineEdit()->clear();
    type(gui->cat_cb, "Proeven");
    EXPECT_FALSE(gui->place_hint->isVisible());
    // A picker that loses the keyboard holding a listed name reports a choice, which must not
    // reach the editor after the test has ended it.
    gui->name_entry->setFocus();
}

TEST_F(ImportAndHints, UrlHintNamesTheFirstPlaceOfAKnownChannelOrSaysItIsNoChannel)
{
    // Everything that may vary is varied here: capitals in the scheme, the mobile host, the case
    // of the handle, a page below the channel and a query.
    type(gui->url_entry, "HTTPS://m.youtube.com/@stevemould/videos?si=abc");
    EXPECT_TRUE(gui->url_hint->isVisible());
    // The first place in file order is named in full and the others are only counted: with two
    // entries for this channel, one remains.
    EXPECT_EQ(gui->url_hint->text(),
              "Staat al in 🎓 Leren › Proeven › Natuurkunde als '📺 Steve Mould' (en op 1 andere plaats)");
    EXPECT_EQ(gui->url_entry->accessibleDescription(), gui->url_hint->text());

    gui->url_entry->clear();
    // A YouTube address, but of a video, so the host alone does not make it a channel.
    type(gui->url_entry, "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    EXPECT_EQ(gui->url_hint->text(), "Geen YouTube-kanaal-URL");

    gui->url_entry->clear();
    type(gui->url_entry, "https://www.youtube.com/@iemand");
    EXPECT_FALSE(gui->url_hint->isVisible());

    // The line never takes the keyboard: Tab goes on to the button.
    gui->url_entry->clear();
    type(gui->url_entry, "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // text() gives the label with its ampersand doubled, as Qt stores it; find_button() compares
    // with the single one.
    EXPECT_EQ(qobject_cast<QPushButton*>(QApplication::focusWidget())->text(), "➕ Kanaal Toevoegen && Opslaan");
}

TEST_F(ImportAndHints, AChannelRowShowsItsUrl)
{
    open_structure_page();
    // The code gives positions counted from 0: group, category, subcategory, channel. ch_0_0_0_0
    // is Steve Mould and s_0_0_0 is Natuurkunde above it.
    const QModelIndex row = test::find_row(gui->tree, "ch_0_0_0_0");
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), "https://www.youtube.com/@SteveMould");
    EXPECT_FALSE(test::find_row(gui->tree, "s_0_0_0").data(Qt::ToolTipRole).isValid());
    // Taken before a row is selected, to show that the tree does not shift when the line gets its
    // text.
    const QRect tree_place = gui->tree->geometry();
    test::click_row(gui->tree, "ch_0_0_0_0");
    EXPECT_EQ(gui->channel_url_line->text(), "https://www.youtube.com/@SteveMould");
    EXPECT_EQ(gui->tree->geometry(), tree_place) << "the line's room is kept for it";
    test::click_row(gui->tree, "s_0_0_0");
    EXPECT_EQ(gui->channel_url_line->text(), "");
}

TEST_F(ImportAndHints, CtrlIImportsATakeoutListIntoThePickersPlaceAsOneSave)
{
    // One known channel, one title with a comma inside quotes, and one plain row. The URLs have
    // http, while the saved ones below have https.
    dir.write("subscriptions.csv", "Kanaal-ID,Kanaal-URL,Kanaaltitel\n"
                                   + kA + ",http://www.youtube.com/channel/" + kA + ",Kanaal A\n"
                                   + kB + ",http://www.youtube.com/channel/" + kB + ",\"Bakken, koken\"\n"
                                   + kC + ",http://www.youtube.com/channel/" + kC + ",Derde\n");
    // The space at the end is meant: the import must still land in the existing Muziek and not
    // start a second group.
    type(gui->group_cb, "Muziek ");
    type(gui->cat_cb, "Zang");
    type(gui->sub_cb, "Nieuw");

    bool chooser_seen = false;
    QStringList listed;
    QList<Qt::CheckState> states;
    // Both watchers are armed before the key is sent, because the chooser and the import dialog
    // follow each other while the test sits in the one wait below.
    when_modal([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        if (!chooser)
            return false;
        chooser_seen = chooser->windowTitle() == "Kanalen importeren";
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        name->setText(QString::fromStdString(dir.path("subscriptions.csv")));
        QTest::keyClick(name, Qt::Key_Return);
        return true;
    });
    when_modal([&](QWidget* modal) {
        if (modal->objectName() != "import_win")
            return false;
        EXPECT_EQ(modal->windowTitle(), "Kanalen importeren");
        auto* list = modal->findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
            states << list->item(i)->checkState();
        }
        QTest::mouseClick(modal->findChild<QPushButton*>("import_button"), Qt::LeftButton);
        return true;
    });
    ASSERT_TRUE(xdotool({"key", "ctrl+i"}));
    // The key is handled, and both dialogs are run, inside this wait. The message box comes after
    // the import, so its arrival marks the end.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.boxes.empty(); }, 10000));

    EXPECT_TRUE(chooser_seen);
    EXPECT_EQ(listed, QStringList({"Kanaal A — staat al in 🎓 Leren › Proeven › Natuurkunde", "Bakken, koken", "Derde"}));
    // A channel that is already known starts unchecked, so pressing the button at once imports
    // just the two new ones.
    EXPECT_EQ(states, QList<Qt::CheckState>({Qt::Unchecked, Qt::Checked, Qt::Checked}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "2 kanalen toegevoegd aan Muziek › Zang › Nieuw in data.js.");
    const std::string saved = dir.read("data.js");
    // Kanaal A is not added a second time, and Nieuw comes after Koor in the existing category.
    EXPECT_EQ(saved, data_file_for(R"([
{"group": "🎓 Leren", "categories": [
  {"name": "Proeven", "subcategories": [
    {"name": "Natuurkunde", "channels": [
      {"name": "📺 Steve Mould", "desc": "", "url": "https://www.youtube.com/@SteveMould"},
      {"name": "Kanaal A", "desc": "", "url": "https://www.youtube.com/channel/UCAAAAAAAAAAAAAAAAAAAAAA"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Koor", "channels": [{"name": "Mould weer", "desc": "", "url": "http://youtube.com/@stevemould/"}]},
  {"name": "Nieuw", "channels": [
    {"name": "Bakken, koken", "desc": "", "url": "https://www.youtube.com/channel/UCBBBBBBBBBBBBBBBBBBBBBB"},
    {"name": "Derde", "desc": "", "url": "https://www.youtube.com/channel/UCCCCCCCCCCCCCCCCCCCCCCC"}]}]}]}
])"));

    // One change: one Ctrl+Z (outside a text field, where it would undo the typing) takes the
    // whole import back.
    ASSERT_TRUE(give_keyboard(&root));
    gui->notebook->tabBar()->setFocus();
    boxes.boxes.clear();
    // --clearmodifiers lets go of modifier keys that are still held, which would turn this into
    // another shortcut.
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+z"}));
    // The editor handles the key some time after xdotool returns, so the file is read again until
    // it equals the one the test began with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dir.read("data.js") == data_file_for(kJson); }, 5000));
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
} // namespace orbelin::ui
