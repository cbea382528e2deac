// The way back from the user's own mistake, in a real X server: every change taken back with
// Ctrl+Z and made again with Ctrl+Y, data.js holding exactly the bytes it held on each side;
// the notice's button; the questions that say what goes; earlier versions written back; and
// what happens when the file changed outside or no version can be kept.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"
#include "tree_context_menu.h"
#include "versions.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace orbelin::ui {
namespace {

using test::data_file_for;
using test::give_keyboard;
using test::xdotool;
using test::selected_code;
using test::tree_rows;

// Two categories named Wetenschap: one holding 2 subcategories and 3 channels, one empty.
const std::string kJson = R"([
{"group": "🎓 Leren", "categories": [
  {"name": "Wetenschap", "subcategories": [
    {"name": "Uitleg", "channels": [
      {"name": "Veritasium", "desc": "", "url": "https://www.youtube.com/@veritasium"},
      {"name": "Kurzgesagt", "desc": "", "url": "https://www.youtube.com/@kurzgesagt"}]},
    {"name": "Proeven", "channels": [{"name": "Mould", "desc": "", "url": "https://www.youtube.com/@SteveMould"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Wetenschap", "subcategories": []}]}
])";

// Each test starts from kJson on disk, the structure page open and the keyboard in the window. Row
// codes are positions counted from 0: ch_0_0_0_1 is group 0, category 0, subcategory 0, channel 1,
// so Kurzgesagt. A code therefore names another row once an earlier sibling is gone.
class Undo : public test::EditorTest {
protected:
    void SetUp() override
    {
        // xdotool reaches only real X windows, so on another Qt platform the keys would never
        // arrive. A fatal failure here keeps the test body from running.
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        start(data_file_for(kJson));
        open_structure_page();
        ASSERT_TRUE(give_keyboard(&root));
    }

    // Reads the disk anew on each call, so a comparison sees what was really saved and not what
    // the window holds in memory.
    std::string file() const { return dir.read("data.js"); }

    // A key through the X server, to whatever has the keyboard.
    void keys(const char* combination)
    {
        // A failed ASSERT leaves only this helper; the test goes on and fails at its next
        // comparison.
        ASSERT_TRUE(xdotool({"key", "--clearmodifiers", combination}));
        // The key comes back as an event from the X server, after xdotool has ended. The wait runs
        // the event loop so that the window can handle it before the caller reads the file.
        QTest::qWait(200);
    }
    // Selects the row and gives the tree the keyboard, where Ctrl+Z acts on the data.
    void select(const char* code)
    {
        test::click_row(gui->tree, code);
        gui->tree->setFocus();
    }
    void delete_row(const char* code)
    {
        // The answer has to be in place before the press, because the question is asked and
        // answered while the press is being handled.
        select(code);
        boxes.answers = {true};
        press("🗑️ Verwijderen");
    }
    QStringList group_list() const
    {
        QStringList names;
        for (int i = 0; i < gui->group_cb->count(); ++i)
            names << gui->group_cb->itemText(i);
        return names;
    }
    // Looked up by object name on each call and null while no such widget exists, which is why the
    // tests check the pointer before isVisible().
    QWidget* notice() const { return root.findChild<QWidget*>(QStringLiteral("undo_notice")); }
};

TEST_F(Undo, DeletionQuestionSaysWhereTheRowStandsAndWhatGoesWithIt)
{
    // Both categories are called Wetenschap, so only the path tells them apart. A category or
    // group names its counts even when they are 0; a channel has nothing below it and gets the
    // path alone.
    struct Case {
        const char* code;
        const char* detail;
    } cases[] = {
        {"c_0_0", "In: 🎓 Leren › Wetenschap. Gaat mee: 2 subcategorieën, 3 kanalen."},
        {"c_1_0", "In: Muziek › Wetenschap. Gaat mee: 0 subcategorieën, 0 kanalen."},
        {"g_0", "In: 🎓 Leren. Gaat mee: 1 categorie, 2 subcategorieën, 3 kanalen."},
        {"ch_0_0_0_1", "In: 🎓 Leren › Wetenschap › Uitleg › Kurzgesagt."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Emptied for each case, so that the size of 1 below counts this question alone.
        boxes.boxes.clear();
        select(c.code);
        press("🗑️ Verwijderen"); // answered no
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, "Verwijderen bevestigen");
        EXPECT_TRUE(boxes.boxes[0].text.startsWith("Weet je zeker dat je '")) << boxes.boxes[0].text.toStdString();
        EXPECT_EQ(boxes.boxes[0].detail, QString::fromUtf8(c.detail));
    }
    // Four questions answered no must leave the file untouched.
    EXPECT_EQ(file(), data_file_for(kJson));
}

TEST_F(Undo, DeletedGroupComesBackWithCtrlZByteForByteAndRedoesWithCtrlY)
{
    const std::string before = file();
    const QStringList rows = tree_rows(gui->tree);
    delete_row("g_0");
    const std::string after = file();
    ASSERT_NE(after, before);
    // The group list of the add page has to follow the change as well, not just the tree.
    EXPECT_FALSE(group_list().contains("🎓 Leren"));
    ASSERT_TRUE(notice() && notice()->isVisible());
    EXPECT_FALSE(notice()->hasFocus() || notice()->isAncestorOf(QApplication::focusWidget()))
        << "the notice takes no keyboard focus";

    keys("ctrl+z");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(tree_rows(gui->tree), rows);
    EXPECT_TRUE(group_list().contains("🎓 Leren"));
    EXPECT_EQ(selected_code(gui->tree), "g_0") << "the row the change touched";

    keys("ctrl+y");
    EXPECT_EQ(file(), after);
    keys("ctrl+shift+z"); // nothing more to redo
    EXPECT_EQ(file(), after);
    // The redo that had nothing to do must not have used up or dropped the undo step: one Ctrl+Z
    // still leads back to the first bytes.
    keys("ctrl+z");
    EXPECT_EQ(file(), before);
}

TEST_F(Undo, SortIsUndoneAndTheQuestionSaysHowManyLists)
{
    const std::string before = file();
    boxes.answers = {true};
    press("🔤 A-Z Sorteren");
    ASSERT_FALSE(boxes.boxes.empty());
    // The 7 are 1 list of groups, 2 of categories (one per group), 2 of subcategories (one per
    // category, the empty one included) and 2 of channels (one per subcategory).
    EXPECT_EQ(boxes.boxes[0].detail, "Alle 7 lijsten worden op naam gezet; Ctrl+Z zet de volgorde terug.");
    ASSERT_NE(file(), before);
    // The press was on a button; Ctrl+Z acts on the data when the tree has the keyboard.
    gui->tree->setFocus();
    keys("ctrl+z");
    EXPECT_EQ(file(), before);
}

TEST_F(Undo, AddEditAndMoveUndoneOneByOneAndRedone)
{
    // Holds the file after each step: bytes[0] at the start, bytes[1] after the add, bytes[2]
    // after the edit, bytes[3] after the move. Undo walks it backwards and redo forwards.
    std::vector<std::string> bytes{file()};
    // An add on the add page.
    gui->notebook->setCurrentIndex(0);
    // The new channel goes under group 1, with a category and subcategory that do not exist yet,
    // so the codes under group 0 used below keep their meaning.
    gui->group_cb->set_text("Muziek");
    gui->cat_cb->set_text("Zang");
    gui->sub_cb->set_text("Koor");
    gui->name_entry->setText("Nieuw");
    gui->url_entry->setText("https://www.youtube.com/@nieuw");
    QTest::mouseClick(test::find_button(gui->tab_add, "➕ Kanaal Toevoegen & Opslaan"), Qt::LeftButton);
    bytes.push_back(file());
    // An edit of a channel's name.
    open_structure_page();
    select("ch_0_0_0_0");
    press("✏️ Bewerken");
    // The press returns with the dialog still open, so it can be fetched here and filled in.
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("name_ent")->setText("Veritasium!");
    QTest::mouseClick(test::find_button(dialog, "💾 Opslaan"), Qt::LeftButton);
    bytes.push_back(file());
    // A move to another parent from the keyboard: Mould into Uitleg.
    select("ch_0_0_1_0");
    keys("ctrl+x");
    select("s_0_0_0");
    keys("ctrl+v");
    bytes.push_back(file());
    // Uitleg already held channels 0 and 1, so the pasted one lands at the end as number 2.
    ASSERT_EQ(selected_code(gui->tree), "ch_0_0_0_2");
    ASSERT_TRUE(notice() && notice()->isVisible());
    // Without this check a step that saved nothing would leave two equal entries, and undoing it
    // would prove nothing.
    for (std::size_t i = 1; i < bytes.size(); ++i)
        ASSERT_NE(bytes[i], bytes[i - 1]) << "change " << i << " wrote nothing";

    gui->tree->setFocus();
    // Runs with i = 3, 2, 1 and expects bytes[2], bytes[1], bytes[0]. The index is unsigned, so
    // the loop has to stop before 0 is lowered.
    for (std::size_t i = bytes.size() - 1; i > 0; --i) {
        keys("ctrl+z");
        EXPECT_EQ(file(), bytes[i - 1]) << "undo " << i;
    }
    EXPECT_EQ(selected_code(gui->tree), "") << "the added channel is gone";
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        keys("ctrl+y");
        EXPECT_EQ(file(), bytes[i]) << "redo " << i;
    }
    EXPECT_EQ(selected_code(gui->tree), "ch_0_0_0_2") << "the moved row, where the redo put it";

    // In a text field Ctrl+Z undoes the typing there, not a change of the data.
    gui->notebook->setCurrentIndex(0);
    gui->name_entry->setFocus();
    QTest::keyClicks(gui->name_entry, "abc");
    keys("ctrl+z");
    EXPECT_EQ(gui->name_entry->text(), "");
    // All three changes are redone by now, so an undo of the data would show here as bytes[2], the
    // file before the move.
    EXPECT_EQ(file(), bytes.back());
}

TEST_F(Undo, NoticeButtonTakesTheDeletionBack)
{
    const std::string before = file();
    delete_row("c_0_0");
    ASSERT_TRUE(notice() && notice()->isVisible());
    EXPECT_EQ(notice()->accessibleName(), "📁 [Wetenschap] verwijderd, met 2 subcategorieën, 3 kanalen.");
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(notice());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->role(), QAccessible::AlertMessage) << "heard as it appears";
    EXPECT_EQ(spoken->text(QAccessible::Name), notice()->accessibleName());
    // The one recorded box is the question asked before the deletion.
    EXPECT_TRUE(boxes.boxes.size() == 1) << "no box follows a deletion";
    QPushButton* button = test::find_button(notice(), "Ongedaan maken");
    ASSERT_NE(button, nullptr);
    // Tab can reach the button, but a mouse click on it does not move the keyboard focus.
    EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(notice()->isVisible());
}

TEST_F(Undo, UndoAfterAnOutsideChangeIsRefusedAndTheStepsEnd)
{
    delete_row("g_1");
    const std::string outside = data_file_for(R"([{"group": "Van buiten"}])");
    dir.write("data.js", outside);
    boxes.boxes.clear();
    gui->undo(); // before the watch has read the file again
    // The undo must not write its older content over what another program saved.
    EXPECT_EQ(file(), outside);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Bestand gewijzigd");
    // The refusal also reads the file again, so the tree shows the outside group at once.
    EXPECT_EQ(tree_rows(gui->tree), QStringList({"📂 [Van buiten]"}));
    gui->undo(); // nothing left that this window saw
    EXPECT_EQ(file(), outside);
}

TEST_F(Undo, AVersionThatIsGoneEndsTheStepsAndTheFileStaysAsItIs)
{
    delete_row("g_1");
    // Only Muziek is gone at this point; these bytes and rows must survive the failed undo.
    const std::string after = file();
    const QStringList rows = tree_rows(gui->tree);
    // The version the undo would write back is removed by hand.
    for (const Version& version : list_versions(DataFile("data.js").target()))
        std::filesystem::remove(version.path);
    boxes.boxes.clear();
    gui->undo();
    EXPECT_EQ(file(), after);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(tree_rows(gui->tree), rows) << "the views show the file, read again";
    EXPECT_TRUE(group_list().contains("🎓 Leren"));
    boxes.boxes.clear();
    // The failed step is dropped, not kept for another try: a second undo shows no error and
    // writes nothing.
    gui->undo(); // no step is left
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(file(), after);
}

TEST_F(Undo, EarlierVersionWrittenBackFromTheVersionsList)
{
    const std::string first = file();
    // The last group goes first, so that g_0 still means 🎓 Leren in the next call.
    delete_row("g_1");
    delete_row("g_0");
    gui->tree->setFocus();
    keys("ctrl+h");
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Eerdere versies");
    auto* list = dialog->findChild<QListWidget*>();
    // One version per deletion, newest on top: row 0 is the file with only 🎓 Leren, row 1 the file
    // as it was at the start.
    ASSERT_EQ(list->count(), 2);
    // The difference is counted against the present file, which is empty: 3 channels in the
    // version less 0 now gives 3 more.
    EXPECT_TRUE(list->item(1)->text().contains("2 groepen, 3 kanalen — 3 kanalen meer")) << list->item(1)->text().toStdString();
    EXPECT_TRUE(list->item(1)->text().contains("groepen 'Muziek', '🎓 Leren' erbij"))
        << list->item(1)->text().toStdString();
    list->setCurrentRow(1);
    QTest::mouseClick(test::find_button(dialog, "Terugzetten"), Qt::LeftButton);
    EXPECT_EQ(file(), first);
    // 2 groups, 2 categories, 2 subcategories and 3 channels make 9 rows.
    EXPECT_EQ(tree_rows(gui->tree).size(), 9);
    const std::string restored = file();
    // One undo goes back to the empty list from just before the restore, not to a state between
    // the two deletions.
    gui->undo(); // the restore is a change like any other
    EXPECT_EQ(file(), data_file_for("[]"));
    (void)restored;
}

TEST_F(Undo, ContextMenuOffersTheWayBackWithItsKeys)
{
    select("ch_0_0_0_0");
    QMenu menu;
    // Found by object name as a plain QObject and then cast, so a missing object and one of
    // another type both end as null.
    auto* context = dynamic_cast<TreeContextMenu*>(gui->tree->findChild<QObject*>("tree_context_menu"));
    ASSERT_NE(context, nullptr);
    // Filled directly and never popped up, so no open menu holds up the test.
    context->fill(menu, gui->tree->currentIndex());
    QStringList texts;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts.mid(0, 5), QStringList({"Ongedaan maken\tCtrl+Z", "Opnieuw\tCtrl+Y", "Knippen\tCtrl+X",
                                            "Plakken\tCtrl+V", "Eerdere versies…\tCtrl+H"}));
    EXPECT_FALSE(menu.actions()[0]->isEnabled()) << "nothing to undo yet";
    EXPECT_TRUE(texts.contains("URL kopiëren")) << "a channel row's own actions follow";
    QMenu on_group;
    select("g_0");
    context->fill(on_group, gui->tree->currentIndex());
    for (QAction* action : on_group.actions())
        EXPECT_NE(action->text(), "URL kopiëren");
}

// Does not use the fixture, because that opens its window in SetUp and the environment has to be
// changed before the window exists.
TEST(UndoWithoutVersions, SaveGoesAheadAndSaysOnceThatVersionsCannotBeKept)
{
    test::WorkDir dir;
    // A file where the state folder should be: no version can be kept below it.
    dir.write("bezet", "");
    const std::string state = dir.path("bezet");
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied at once, since the setenv below may make the pointer from getenv invalid.
    const std::string previous = old ? old : "";
    ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    {
        // The inner block destroys the window before the old environment value is put back.
        test::BoxRecorder boxes;
        QWidget root;
        dir.write("data.js", data_file_for(kJson));
        DashboardGUI gui(&root);
        root.show();
        gui.notebook->setCurrentIndex(1);
        // The same code serves twice: once 🎓 Leren is deleted, Muziek moves up to g_0, and the
        // second round leaves an empty list.
        for (int i = 0; i < 2; ++i) {
            test::click_row(gui.tree, "g_0");
            boxes.answers = {true};
            QTest::mouseClick(test::find_button(gui.tab_manage, "🗑️ Verwijderen"), Qt::LeftButton);
        }
        EXPECT_EQ(dir.read("data.js"), data_file_for("[]")) << "both deletions saved";
        int warnings = 0;
        for (const ShownBox& box : boxes.boxes)
            if (box.title == "Versies niet bewaard") {
                ++warnings;
                EXPECT_TRUE(box.text.contains("kunnen niet worden bewaard")) << box.text.toStdString();
            }
        // Two saves went ahead without a version, yet the warning may appear only once; other
        // boxes, such as the two questions, are not counted.
        EXPECT_EQ(warnings, 1);
    }
    ::setenv("XDG_STATE_HOME", previous.c_str(), 1);
}

} // namespace
} // namespace orbelin::ui
