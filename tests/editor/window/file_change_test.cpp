// The data file changed by another program while the editor is open: read again soon after,
// with the views rebuilt and the typed texts kept; a change of the user that meets it is not
// written; a file that could not be read is never written over, and is read once mended.
#include "dashboard_gui.h"
#include "gui_test_support.h"
#include "picker_combo.h"
#include "system_calls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orbelin::ui {
namespace {

using test::BoxRecorder;
using test::data_file_for;
using test::tree_rows;
using test::WorkDir;

const std::string kFixture = data_file_for(R"([
{"group": "Beeld", "categories": [{"name": "Foto", "subcategories": [{"name": "Cam", "channels": [
  {"name": "een", "desc": "1", "url": "u1"}, {"name": "twee", "desc": "2", "url": "u2"}]}]}]},
{"group": "Audio", "categories": []}
])");
// The same file with a group added by hand in a text editor.
const std::string kOutside = "const dashboardData = [\n"
                             "  {\"group\": \"Beeld\", \"categories\": []},\n"
                             "  {\"group\": \"Audio\", \"categories\": []},\n"
                             "  {\"group\": \"Buiten\", \"categories\": [{\"name\": \"Zelf\"}]}\n"
                             "];\n";
const QStringList kOutsideGroups{"Beeld", "Audio", "Buiten"};
const QString kAddButton = QStringLiteral("➕ Kanaal Toevoegen & Opslaan");

// A change is noticed by itself within a second.
constexpr int kNoticeMs = 1000;

class FileChange : public test::EditorTest {
protected:
    // As editors and git write: a new file renamed over the old one.
    void replace_by_rename(const std::string& bytes)
    {
        dir.write("nieuw.tmp", bytes);
        std::filesystem::rename(dir.path("nieuw.tmp"), dir.path("data.js"));
    }

    void fill_form(const QString& group, const QString& name)
    {
        gui->group_cb->set_text(group);
        gui->cat_cb->set_text(QStringLiteral("C"));
        gui->sub_cb->set_text(QStringLiteral("S"));
        gui->name_entry->setText(name);
        gui->url_entry->setText(QStringLiteral("u"));
    }

    void press_add() { QTest::mouseClick(test::find_button(gui->tab_add, kAddButton), Qt::LeftButton); }

    QWidget* open_edit_dialog(const char* code)
    {
        test::click_row(gui->tree, code);
        press(QStringLiteral("✏️ Bewerken"));
        return QApplication::activeModalWidget();
    }

    bool boxes_hold(const QString& title) const
    {
        for (const ShownBox& box : boxes.boxes)
            if (box.title == title)
                return true;
        return false;
    }

    QStringList files() const
    {
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names << QString::fromStdString(entry.path().filename().string());
        names.sort();
        return names;
    }
};

class ChangedOutside;

// Every operation that saves, prepared on the data as read, then run after the file changed.
struct SavingOperation {
    const char* name;
    std::function<void(ChangedOutside&)> prepare;
    std::function<void(ChangedOutside&)> run;
};

class ChangedOutside : public FileChange, public ::testing::WithParamInterface<SavingOperation> {
public:
    // What the operations reach.
    using FileChange::fill_form;
    using FileChange::open_edit_dialog;
    using FileChange::press_add;
    using EditorTest::boxes;
    using EditorTest::gui;
    using EditorTest::press;
    QWidget* dialog = nullptr;

    // The boxes shown since `first`, questions left out.
    std::vector<ShownBox> shown_since(std::size_t first) const
    {
        std::vector<ShownBox> shown;
        for (std::size_t i = first; i < boxes.boxes.size(); ++i)
            if (boxes.boxes[i].kind != BoxKind::Question)
                shown.push_back(boxes.boxes[i]);
        return shown;
    }
};

// The change is not written, not even as a backup: the file keeps what the other program
// wrote, the views show that, and a box says why the change was not made.
TEST_P(ChangedOutside, ChangeOfTheUserIsNotWrittenAndTheFileIsReadAgain)
{
    start(kFixture);
    open_structure_page();
    GetParam().prepare(*this);
    const std::size_t first = boxes.boxes.size();
    replace_by_rename(kOutside);
    boxes.answers = {true};
    GetParam().run(*this); // at once, before the watch could tell

    const std::vector<ShownBox> shown = shown_since(first);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxKind::Warning);
    EXPECT_EQ(shown[0].title, "Bestand gewijzigd");
    EXPECT_TRUE(shown[0].text.contains("data.js is buiten Orbelin om gewijzigd en is opnieuw ingelezen"))
        << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("niet doorgevoerd"));
    EXPECT_EQ(dir.read("data.js"), kOutside);
    EXPECT_EQ(files(), QStringList{"data.js"}) << "no backup";
    EXPECT_EQ(gui->group_cb->list(), kOutsideGroups);
    if (gui->notebook->currentIndex() == 1) {
        EXPECT_EQ(tree_rows(gui->tree),
                  (QStringList{"📂 [Beeld]", "📂 [Audio]", "📂 [Buiten]", "  📁 [Zelf]"}));
    }
    QWidget* edit_win = root.findChild<QWidget*>("edit_win");
    EXPECT_FALSE(edit_win && edit_win->isVisible()) << "the edit dialog's record is gone";

    // Done again, it is written over what was read.
    GetParam().prepare(*this);
    const std::size_t again = boxes.boxes.size();
    boxes.answers = {true};
    GetParam().run(*this);
    for (const ShownBox& box : shown_since(again))
        EXPECT_NE(box.kind, BoxKind::Warning) << box.text.toStdString();
    EXPECT_NE(dir.read("data.js"), kOutside);
    EXPECT_NE(dir.read("data.js").find("\"Buiten\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    FileChange, ChangedOutside,
    ::testing::Values(
        SavingOperation{"Add",
                        [](ChangedOutside& t) {
                            t.gui->notebook->setCurrentIndex(0);
                            t.fill_form("Beeld", "Nieuw");
                        },
                        [](ChangedOutside& t) { t.press_add(); }},
        SavingOperation{"Move", [](ChangedOutside& t) { test::click_row(t.gui->tree, "g_1"); },
                        [](ChangedOutside& t) { t.press("⬆️ Omhoog"); }},
        SavingOperation{"Sort", [](ChangedOutside&) {},
                        [](ChangedOutside& t) { t.press("🔤 A-Z Sorteren"); }},
        SavingOperation{"Delete", [](ChangedOutside& t) { test::click_row(t.gui->tree, "g_0"); },
                        [](ChangedOutside& t) { t.press("🗑️ Verwijderen"); }},
        SavingOperation{"Edit", [](ChangedOutside& t) { t.dialog = t.open_edit_dialog("g_0"); },
                        [](ChangedOutside& t) {
                            ASSERT_NE(t.dialog, nullptr);
                            t.dialog->findChild<QLineEdit*>("name_ent")->setText("Anders");
                            QTest::mouseClick(test::find_button(t.dialog, "💾 Opslaan"),
                                              Qt::LeftButton);
                        }}),
    [](const auto& info) { return info.param.name; });

// A change made outside is read by itself, whether the file is written in place or replaced,
// removed or made anew; the typed texts stay, and no box is shown.
TEST_F(FileChange, ChangesMadeOutsideAreReadSoonWithoutABox)
{
    start(kFixture);
    open_structure_page();
    gui->group_cb->set_text("Buiten");
    gui->name_entry->setText("half getypt");

    struct Step {
        const char* how;
        std::function<void()> change;
        QStringList groups;
    };
    const std::vector<Step> steps{
        {"by rename", [this] { replace_by_rename(kOutside); }, kOutsideGroups},
        {"in place", [this] { dir.write("data.js", kFixture); }, {"Beeld", "Audio"}},
        {"removed", [this] { std::filesystem::remove(dir.path("data.js")); }, {}},
        {"made anew", [this] { dir.write("data.js", kOutside); }, kOutsideGroups},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        step.change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == step.groups; }, kNoticeMs))
            << gui->group_cb->list().join(',').toStdString();
        EXPECT_EQ(gui->tree->model()->rowCount(), step.groups.size());
    }
    EXPECT_EQ(gui->cat_cb->list(), QStringList{"Zelf"}) << "the typed group's categories";
    EXPECT_EQ(gui->group_cb->text(), "Buiten");
    EXPECT_EQ(gui->name_entry->text(), "half getypt");
    EXPECT_TRUE(boxes.boxes.empty());
}

// The file watched is the one the path leads to: through "lnk/../data.js", with lnk a link to
// echt/sub, that is echt/data.js, not a data.js beside the link. Changes to it are read, and
// the user's next change is saved over them. A link that points elsewhere after a re-read
// takes the watch along to the file it leads to now.
TEST_F(FileChange, TheFileThePathLeadsToIsWatchedAndFollowedWhenALinkMoves)
{
#ifdef _WIN32
    GTEST_SKIP() << "a symbolic link to a folder needs a privilege Windows users rarely hold";
#endif
    namespace fs = std::filesystem;
    fs::create_directories(dir.path("echt/sub"));
    fs::create_directories(dir.path("ander/sub"));
    fs::create_directory_symlink("echt/sub", dir.path("lnk"));
    dir.write("echt/data.js", kFixture);
    gui = std::make_unique<DashboardGUI>(&root, "lnk/../data.js");
    root.show();
    ASSERT_EQ(gui->group_cb->list(), (QStringList{"Beeld", "Audio"}));

    dir.write("nieuw.tmp", kOutside);
    fs::rename(dir.path("nieuw.tmp"), dir.path("echt/data.js"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == kOutsideGroups; }, kNoticeMs));
    dir.write("echt/data.js", kFixture);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == QStringList{"Beeld", "Audio"}; }, kNoticeMs));
    fill_form("Beeld", "derde");
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Succes") << boxes.boxes[0].text.toStdString();
    EXPECT_NE(dir.read("echt/data.js").find("\"derde\""), std::string::npos);
    EXPECT_FALSE(dir.exists("data.js"));

    // The link moved: the next save is refused and the file it leads to now read instead.
    dir.write("ander/data.js", kOutside);
    fs::remove(dir.path("lnk"));
    fs::create_directory_symlink("ander/sub", dir.path("lnk"));
    fill_form("Beeld", "vierde");
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].title, "Bestand gewijzigd");
    EXPECT_EQ(gui->group_cb->list(), kOutsideGroups);
    dir.write("ander/data.js", kFixture);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == QStringList{"Beeld", "Audio"}; }, kNoticeMs));
    EXPECT_EQ(dir.read("echt/data.js").find("\"vierde\""), std::string::npos);
}

// Orbelin's own saves are not read again (a re-read would take the moved row's selection),
// and an open edit dialog holds a re-read off until it closes: it edits a record of the data
// it was opened on.
TEST_F(FileChange, OwnSavesAreNotReadAgainAndTheEditDialogHoldsTheReReadOff)
{
    start(kFixture);
    open_structure_page();
    test::click_row(gui->tree, "g_1");
    press("⬆️ Omhoog");
    QTest::qWait(3 * kNoticeMs / 4);
    EXPECT_EQ(test::selected_code(gui->tree), "g_0");

    QWidget* dialog = open_edit_dialog("g_0");
    ASSERT_NE(dialog, nullptr);
    replace_by_rename(kOutside);
    QTest::qWait(3 * kNoticeMs / 4);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(gui->group_cb->list(), (QStringList{"Beeld", "Audio"})) << "as listed at the start";
    dialog->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == kOutsideGroups; }, kNoticeMs));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A file that cannot be used is never written over; mended outside, it is read and used; broken
// again while the editor is open, it gives the error box of the start and empty views.
TEST_F(FileChange, UnusableFileIsLeftAsItIsUntilMended)
{
    const std::string broken = "const dashboardData = [{\"group\": 'A'}];\n";
    start(broken);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Fout in data.js");
    // Both pages say so in a line at their very top, which takes no keyboard.
    const QString line = "data.js kon niet worden ingelezen (regel 1, kolom 34): er wordt niets "
                         "opgeslagen tot het bestand hersteld is.";
    const auto lines_shown = [this] {
        QStringList shown;
        for (QWidget* page : {gui->tab_add, gui->tab_manage}) {
            gui->notebook->setCurrentWidget(page);
            QLabel* top = page->findChild<QLabel*>("unusable_file_line");
            if (!top || top->isHidden())
                continue;
            const bool at_top = std::ranges::none_of(
                page->findChildren<QWidget*>(), [&](const QWidget* other) {
                    return other != top && !other->isAncestorOf(top) && other->isVisibleTo(page)
                        && other->mapTo(page, QPoint(0, 0)).y() < top->geometry().bottom();
                });
            if (at_top && top->focusPolicy() == Qt::NoFocus)
                shown << top->text();
        }
        return shown;
    };
    EXPECT_EQ(lines_shown(), (QStringList{line, line}));

    fill_form("G", "N");
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
    EXPECT_TRUE(boxes.boxes[1].text.contains("data.js kon niet worden ingelezen")) << boxes.boxes[1].text.toStdString();
    EXPECT_TRUE(boxes.boxes[1].text.contains("hersteld"));
    EXPECT_EQ(dir.read("data.js"), broken);
    EXPECT_EQ(files(), QStringList{"data.js"});
    EXPECT_TRUE(gui->group_cb->list().isEmpty());

    replace_by_rename(kOutside);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gui->group_cb->list() == kOutsideGroups; }, kNoticeMs));
    EXPECT_EQ(lines_shown(), QStringList{}) << "gone once the file is read";
    boxes.boxes.clear();
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Succes");
    EXPECT_NE(dir.read("data.js").find("\"Buiten\""), std::string::npos);
    EXPECT_NE(dir.read("data.js").find("\"N\""), std::string::npos);

    boxes.boxes.clear();
    dir.write("data.js", broken);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, kNoticeMs));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Fout in data.js");
    EXPECT_TRUE(gui->group_cb->list().isEmpty());
    EXPECT_EQ(lines_shown(), (QStringList{line, line}));
    gui->name_entry->setText("N2");
    press_add();
    EXPECT_EQ(dir.read("data.js"), broken);
}

// The POSIX call table is replaced here; Windows refuses such a file through its own calls,
// which save_identity_test covers.
#ifndef _WIN32
// The system's answer to an ordinary user for a file of mode 000 (root would be let in): no
// opening of data.js, for reading or writing.
int no_permission_openat(int at, const char* name, int flags, mode_t mode)
{
    if (std::string_view(name) == "data.js") {
        errno = EACCES;
        return -1;
    }
    return platform::original_system_call<platform::Call::openat>()(at, name, flags, mode);
}

// A file the user may not open is not a changed file: a save says that permission is missing,
// and nothing is read again or written.
TEST_F(FileChange, FileThatMayNotBeOpenedIsRefusedForThatAndNotAsChanged)
{
    platform::replace_system_call<platform::Call::openat>(&no_permission_openat);
    struct Restore {
        ~Restore() { platform::restore_system_calls(); }
    } restore;
    start(kFixture);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains("geen toestemming")) << boxes.boxes[0].text.toStdString();

    fill_form("G", "N");
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[1].title, "Fout bij opslaan");
    EXPECT_TRUE(boxes.boxes[1].text.contains("Kan data.js niet opslaan: geen toestemming"))
        << boxes.boxes[1].text.toStdString();
    EXPECT_FALSE(boxes_hold("Bestand gewijzigd"));
    EXPECT_EQ(dir.read("data.js"), kFixture);
    EXPECT_EQ(files(), QStringList{"data.js"});
}
#endif

// Two windows on one file, adding in turn: each reads the other's channels before its own
// add, and the file ends with all six.
TEST(TwoWindows, AddingInTurnKeepsEveryChannel)
{
    WorkDir dir;
    BoxRecorder boxes;
    QWidget first_root;
    QWidget second_root;
    DashboardGUI first(&first_root);
    DashboardGUI second(&second_root);
    for (int i = 0; i < 6; ++i) {
        DashboardGUI& gui = i % 2 ? second : first;
        gui.group_cb->set_text("G");
        gui.cat_cb->set_text("C");
        gui.sub_cb->set_text("S");
        gui.name_entry->setText(QStringLiteral("kanaal %1").arg(i));
        gui.url_entry->setText("u");
        QTest::mouseClick(test::find_button(gui.tab_add, kAddButton), Qt::LeftButton);
        DashboardGUI& other = i % 2 ? first : second;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !other.group_cb->list().isEmpty(); }, kNoticeMs));
        QTest::qWait(300);
    }
    const std::string file = dir.read("data.js");
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(file.find("\"kanaal " + std::to_string(i) + "\""), std::string::npos) << i;
    for (const ShownBox& box : boxes.boxes)
        EXPECT_EQ(box.title, "Succes") << box.text.toStdString();
}

} // namespace
} // namespace orbelin::ui
