// The structure page driven as a user drives it: clicking rows, pressing the real buttons and
// answering their boxes, with data.js checked byte for byte after each kind of change.
#include "app_setup.h"
#include "dashboard_gui.h"
#include "failing_writes.h"
#include "gui_test_support.h"
#include "emoji_glyphs.h"
#include "picker_combo.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace orbelin::ui {
namespace {

using test::data_file_for;
using test::selected_code;
using test::tree_rows;

// Written in another layout and framing than the editor's, so that any write shows. A member
// the editor does not know, a subcategory without "channels", a group without "categories",
// and two groups named "Beeld".
const std::string kFixtureJson = R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true},
      {"name": "drie", "desc": "3", "url": "u3"}]}]},
  {"name": "Film", "subcategories": [{"name": "Docu"}]}]},
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]},
{"group": "Beeld"}
])";
const std::string kFixture = "const dashboardData = " + kFixtureJson + ";\n";

const QStringList kFixtureRows = {
    "📂 [Beeld]",
    "  📁 [Foto]",
    "    📂 Cam",
    "      📺 een",
    "      📺 twee",
    "      📺 drie",
    "  📁 [Film]",
    "    📂 Docu",
    "📂 [Audio]",
    "  📁 [Muziek]",
    "📂 [Beeld]",
};

using StructurePage = test::EditorTest;

void expect_all_open(const QTreeView* tree, const QModelIndex& parent = {})
{
    for (int r = 0; r < tree->model()->rowCount(parent); ++r) {
        const QModelIndex row = tree->model()->index(r, 0, parent);
        if (tree->model()->hasChildren(row)) {
            EXPECT_TRUE(tree->isExpanded(row)) << row.data().toString().toStdString();
            expect_all_open(tree, row);
        }
    }
}

TEST_F(StructurePage, TreeIsRebuiltOpenAndUnselectedAtEveryVisit)
{
    start(kFixture);
    EXPECT_EQ(gui->tree->model()->rowCount(), 0); // empty until the page is first shown

    open_structure_page();
    EXPECT_EQ(tree_rows(gui->tree), kFixtureRows);
    expect_all_open(gui->tree);
    EXPECT_EQ(selected_code(gui->tree), QString());

    test::click_row(gui->tree, "c_0_0");
    gui->tree->collapse(test::find_row(gui->tree, "c_0_0"));
    // A double click on a row runs nothing of the editor: no dialog, no box, no write.
    QTest::mouseDClick(gui->tree->viewport(), Qt::LeftButton, {},
                       gui->tree->visualRect(test::find_row(gui->tree, "g_1")).center());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    gui->notebook->setCurrentIndex(0);
    open_structure_page();
    EXPECT_EQ(tree_rows(gui->tree), kFixtureRows);
    expect_all_open(gui->tree);
    EXPECT_EQ(selected_code(gui->tree), QString());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), kFixture);
}

TEST_F(StructurePage, ListingAllRowsGivesChildrenBeforeTheirOwnListings)
{
    start(kFixture);
    open_structure_page();
    auto codes = [&](const QModelIndex& item) {
        QStringList listed;
        for (const QModelIndex& row : gui->get_all_tree_children(gui->tree, item))
            listed << row.data(PathCodeRole).toString();
        return listed.join(' ');
    };
    EXPECT_EQ(codes({}), "g_0 g_1 g_2 c_0_0 c_0_1 s_0_0_0 ch_0_0_0_0 ch_0_0_0_1 ch_0_0_0_2 "
                         "s_0_1_0 c_1_0");
    EXPECT_EQ(codes(test::find_row(gui->tree, "c_0_0")),
              "s_0_0_0 ch_0_0_0_0 ch_0_0_0_1 ch_0_0_0_2");
    EXPECT_EQ(codes(test::find_row(gui->tree, "g_2")), "");
}

TEST_F(StructurePage, PageLayoutAndButtonColumn)
{
    start(kFixture);
    open_structure_page();
    QTreeView* tree = gui->tree;
    EXPECT_FALSE(tree->isHeaderHidden());
    EXPECT_EQ(tree->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Structuur van je Dashboard"));
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(tree->model()->columnCount(), 1);

    // The page's shown labels: the search's count shows only while the user searches.
    QList<QLabel*> labels = gui->tab_manage->findChildren<QLabel*>();
    labels.removeIf([this](const QLabel* label) { return !label->isVisibleTo(gui->tab_manage); });
    // Under the tree, the selected channel's URL: empty while none is selected.
    ASSERT_TRUE(labels.removeOne(gui->channel_url_line));
    EXPECT_EQ(gui->channel_url_line->text(), "");
    EXPECT_GT(gui->channel_url_line->height(), 0);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(),
              QStringLiteral("Selecteer een onderdeel om te bewerken, verplaatsen of verwijderen:"));

    struct Expected {
        const char* text;
        bool bold;
        const char* background;
        const char* foreground;
    };
    const Expected column[] = {
        {"⬆️ Omhoog", true, "#334155", "#ffffff"},
        {"⬇️ Omlaag", true, "#334155", "#ffffff"},
        {"✏️ Bewerken", true, "#f59e0b", "#0f172a"},
        {"🗑️ Verwijderen", true, "#ef4444", "#ffffff"},
        {"🔤 A-Z Sorteren", false, "#475569", "#ffffff"},
    };
    const QList<QFrame*> frames = gui->tab_manage->findChildren<QFrame*>();
    QList<int> separator_tops;
    for (QFrame* frame : frames)
        if (frame->frameShape() == QFrame::HLine)
            separator_tops << frame->mapTo(gui->tab_manage, QPoint(0, 0)).y();
    ASSERT_EQ(separator_tops.size(), 2);
    std::sort(separator_tops.begin(), separator_tops.end());

    QList<int> tops;
    QList<int> widths;
    for (const Expected& expected : column) {
        SCOPED_TRACE(expected.text);
        QPushButton* button = test::find_button(gui->tab_manage, QString::fromUtf8(expected.text));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->font().family(), test::kTextFamily);
        EXPECT_EQ(button->font().pointSize(), 9);
        EXPECT_EQ(button->font().bold(), expected.bold);
        EXPECT_TRUE(button->styleSheet().contains(QLatin1String(expected.background)));
        EXPECT_TRUE(button->styleSheet().contains(QLatin1String(expected.foreground)));
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        // 14 characters, each as wide as the digit "0" of the button's font, inside 6 pixels
        // of padding and a 2 pixel border on each side. The digits of the regular and bold
        // faces are equally wide, so all five buttons are.
        EXPECT_EQ(button->width(),
                  QFontMetrics(button->font()).horizontalAdvance(QLatin1Char('0')) * 14
                      + 2 * (6 + 2));
        EXPECT_EQ(button->width(), widths.value(0, button->width()));
        widths << button->width();
        // The column stands right of the tree.
        EXPECT_GT(button->mapTo(gui->tab_manage, QPoint(0, 0)).x(),
                  tree->mapTo(gui->tab_manage, QPoint(tree->width(), 0)).x());
        tops << button->mapTo(gui->tab_manage, QPoint(0, 0)).y();
    }
    // Top to bottom: two move buttons, a separator, edit and delete, a separator, sort.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    EXPECT_LT(tops[1], separator_tops[0]);
    EXPECT_LT(separator_tops[0], tops[2]);
    EXPECT_LT(tops[3], separator_tops[1]);
    EXPECT_LT(separator_tops[1], tops[4]);
}

struct MoveCase {
    const char* name;
    const char* selected;
    const char* button;
    int presses;
    std::string expected_json;
    const char* selected_after; // "" when no row is selected
};

class Moving : public StructurePage, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, ExchangesWithTheNeighbourWritesAndReselects)
{
    const MoveCase& c = GetParam();
    start(kFixture);
    open_structure_page();
    test::click_row(gui->tree, c.selected);
    for (int i = 0; i < c.presses; ++i)
        press(QString::fromUtf8(c.button));

    EXPECT_EQ(dir.read("data.js"), data_file_for(c.expected_json));
    EXPECT_EQ(selected_code(gui->tree), QString::fromLatin1(c.selected_after));
    EXPECT_TRUE(boxes.boxes.empty());
    expect_all_open(gui->tree);
}

const std::string kAudioFirst = R"([
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]},
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true},
      {"name": "drie", "desc": "3", "url": "u3"}]}]},
  {"name": "Film", "subcategories": [{"name": "Docu"}]}]},
{"group": "Beeld"}
])";

std::string with_channels(const std::string& channels)
{
    return R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [)" + channels + R"(]}]},
  {"name": "Film", "subcategories": [{"name": "Docu"}]}]},
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]},
{"group": "Beeld"}
])";
}

const char* const kEen = R"({"name": "een", "desc": "1", "url": "u1"})";
const char* const kTwee = R"({"name": "twee", "desc": "2", "url": "u2", "extra": true})";
const char* const kDrie = R"({"name": "drie", "desc": "3", "url": "u3"})";

INSTANTIATE_TEST_SUITE_P(
    StructurePage, Moving,
    ::testing::Values(
        MoveCase{"SecondChannelUp", "ch_0_0_0_1", "⬆️ Omhoog", 1,
                 with_channels(std::string(kTwee) + "," + kEen + "," + kDrie), "ch_0_0_0_0"},
        MoveCase{"FirstChannelDownTwice", "ch_0_0_0_0", "⬇️ Omlaag", 2,
                 with_channels(std::string(kTwee) + "," + kDrie + "," + kEen), "ch_0_0_0_2"},
        MoveCase{"GroupDownWithEverythingBelowIt", "g_0", "⬇️ Omlaag", 1, kAudioFirst, "g_1"},
        // At a list's end nothing moves, but the file takes the editor's form all the same.
        MoveCase{"FirstCategoryOfSecondGroupUp", "c_1_0", "⬆️ Omhoog", 1, kFixtureJson, ""},
        MoveCase{"LastChannelDown", "ch_0_0_0_2", "⬇️ Omlaag", 1, kFixtureJson, ""},
        MoveCase{"LastGroupDownThenNothingSelected", "g_2", "⬇️ Omlaag", 2, kFixtureJson, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(StructurePage, MovingWithNothingSelectedDoesNothingAtAll)
{
    start(kFixture);
    open_structure_page();
    press("⬆️ Omhoog");
    press("⬇️ Omlaag");
    EXPECT_EQ(dir.read("data.js"), kFixture);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(tree_rows(gui->tree), kFixtureRows);
}

TEST_F(StructurePage, MovedRowIsCurrentAndInViewWithoutTakingTheFocus)
{
    std::string channels;
    for (int i = 0; i < 300; ++i)
        channels += std::string(i ? "," : "") + R"({"name": "k)" + std::to_string(i)
                    + R"(", "desc": "", "url": "u"})";
    start(data_file_for(R"([{"group": "G", "categories": [{"name": "C", "subcategories": [
        {"name": "S", "channels": [)" + channels + "]}]}]}]"));
    open_structure_page();
    test::click_row(gui->tree, "ch_0_0_0_299");
    gui->tree->scrollToTop();

    press("⬆️ Omhoog");
    const QModelIndex moved = test::find_row(gui->tree, "ch_0_0_0_298");
    EXPECT_EQ(moved.data().toString(), QStringLiteral("📺 k299"));
    EXPECT_EQ(selected_code(gui->tree), QStringLiteral("ch_0_0_0_298"));
    EXPECT_EQ(gui->tree->currentIndex(), moved);
    EXPECT_TRUE(gui->tree->viewport()->rect().contains(gui->tree->visualRect(moved)));
    EXPECT_GT(gui->tree->verticalScrollBar()->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), test::find_button(gui->tab_manage, "⬆️ Omhoog"));
}

// Case, accents, digits, a leading space, the empty name and namesakes; lists that are absent
// stay absent; members keep their order.
TEST_F(StructurePage, SortingOrdersEveryLevelByLowerCasedCodePoints)
{
    start(data_file_for(R"([
{"group": "Zebra", "categories": [
  {"name": "b", "subcategories": [
    {"name": "s2", "channels": [
      {"name": "Kanaal", "desc": "eerste", "url": "1"},
      {"name": "abc", "desc": "", "url": "2"},
      {"name": "Kanaal", "desc": "tweede", "url": "3"},
      {"name": "ABC", "desc": "", "url": "4"}]},
    {"name": "S1"}]},
  {"name": "A"}]},
{"group": "éclair"},
{"group": "apple", "x": 1, "categories": []},
{"group": "9y"},
{"group": "10x"},
{"group": " spatie"},
{"group": ""},
{"group": "Banana"}
])"));
    const QStringList picker_before = gui->group_cb->list();
    open_structure_page();

    press("🔤 A-Z Sorteren"); // answered no
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("A-Z Sorteren"));
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Wil je ALLE categorie\u00ebn en kanalen alfabetisch sorteren?"));
    const std::string unsorted = dir.read("data.js");

    QStringList rows_at_info;
    QString selected_at_info = "none yet";
    boxes.on_box = [&](const ShownBox& box) {
        if (box.kind == BoxKind::Information) {
            rows_at_info = tree_rows(gui->tree);
            selected_at_info = selected_code(gui->tree);
        }
    };
    test::click_row(gui->tree, "g_0");
    boxes.answers = {true};
    press("🔤 A-Z Sorteren");

    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([
{"group": ""},
{"group": " spatie"},
{"group": "10x"},
{"group": "9y"},
{"group": "apple", "x": 1, "categories": []},
{"group": "Banana"},
{"group": "Zebra", "categories": [
  {"name": "A"},
  {"name": "b", "subcategories": [
    {"name": "S1"},
    {"name": "s2", "channels": [
      {"name": "abc", "desc": "", "url": "2"},
      {"name": "ABC", "desc": "", "url": "4"},
      {"name": "Kanaal", "desc": "eerste", "url": "1"},
      {"name": "Kanaal", "desc": "tweede", "url": "3"}]}]}]},
{"group": "éclair"}
])"));
    EXPECT_NE(unsorted, dir.read("data.js"));
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].kind, BoxKind::Information);
    EXPECT_EQ(boxes.boxes[2].title, QStringLiteral("Gereed"));
    EXPECT_EQ(boxes.boxes[2].text, QStringLiteral("Alles is alfabetisch gesorteerd!"));
    EXPECT_EQ(rows_at_info, tree_rows(gui->tree));
    EXPECT_EQ(rows_at_info.value(0), QStringLiteral("📂 []"));
    EXPECT_EQ(selected_at_info, QString());
    EXPECT_EQ(gui->group_cb->list(), picker_before); // refreshed only by add, rename, delete
}

TEST_F(StructurePage, SortingRefusesANameThatIsNotAText)
{
    const std::string file = data_file_for(R"([{"group": "b"}, {"group": 5}, {"group": "a"}])");
    start(file);
    open_structure_page();
    boxes.answers = {true};
    press("🔤 A-Z Sorteren");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Warning);
    EXPECT_EQ(dir.read("data.js"), file);
    EXPECT_EQ(tree_rows(gui->tree), QStringList({"📂 [b]", "📂 []", "📂 [a]"}));
}

struct DeleteCase {
    const char* name;
    const char* selected;
    const char* question;
    std::string expected_json;
};

class Deleting : public StructurePage, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(Deleting, AsksWithTheRowTextAndRemovesTheRecordAtItsPosition)
{
    const DeleteCase& c = GetParam();
    start(kFixture);
    open_structure_page();
    test::click_row(gui->tree, c.selected);
    boxes.answers = {true};
    press("🗑️ Verwijderen");

    ASSERT_EQ(boxes.boxes.size(), 1u); // the question, and no message after
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Question);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Verwijderen bevestigen"));
    EXPECT_EQ(boxes.boxes[0].text, QString::fromUtf8(c.question));
    EXPECT_EQ(dir.read("data.js"), data_file_for(c.expected_json));
    EXPECT_EQ(selected_code(gui->tree), QString());

    QStringList groups;
    for (const char* name : {"Beeld", "Audio", "Beeld"})
        groups << name;
    if (std::string(c.selected) == "g_2")
        groups.removeLast();
    EXPECT_EQ(gui->group_cb->list(), groups);
}

INSTANTIATE_TEST_SUITE_P(
    StructurePage, Deleting,
    ::testing::Values(
        // The second of two groups named "Beeld": found by position, not by name.
        DeleteCase{"SecondNamesakeGroup", "g_2",
                   "Weet je zeker dat je '📂 [Beeld]' wilt verwijderen?", R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true},
      {"name": "drie", "desc": "3", "url": "u3"}]}]},
  {"name": "Film", "subcategories": [{"name": "Docu"}]}]},
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]}
])"},
        DeleteCase{"CategoryWithEverythingBelowIt", "c_0_0",
                   "Weet je zeker dat je '📁 [Foto]' wilt verwijderen?", R"([
{"group": "Beeld", "categories": [
  {"name": "Film", "subcategories": [{"name": "Docu"}]}]},
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]},
{"group": "Beeld"}
])"},
        DeleteCase{"OnlySubcategoryLeavesAnEmptyList", "s_0_1_0",
                   "Weet je zeker dat je '📂 Docu' wilt verwijderen?",
                   R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true},
      {"name": "drie", "desc": "3", "url": "u3"}]}]},
  {"name": "Film", "subcategories": []}]},
{"group": "Audio", "categories": [{"name": "Muziek", "subcategories": []}]},
{"group": "Beeld"}
])"},
        DeleteCase{"Channel", "ch_0_0_0_1", "Weet je zeker dat je '📺 twee' wilt verwijderen?",
                   with_channels(std::string(kEen) + "," + kDrie)}),
    [](const auto& info) { return info.param.name; });

TEST_F(StructurePage, DeletingWarnsWithoutSelectionAndKeepsAllOnNo)
{
    start(kFixture);
    open_structure_page();
    press("🗑️ Verwijderen");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Selectiefout"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Selecteer eerst een item uit de lijst!"));

    test::click_row(gui->tree, "g_0");
    press("🗑️ Verwijderen"); // answered no
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Question);
    EXPECT_EQ(selected_code(gui->tree), QStringLiteral("g_0"));
    EXPECT_EQ(tree_rows(gui->tree), kFixtureRows);
    EXPECT_EQ(dir.read("data.js"), kFixture);
}

TEST_F(StructurePage, DeletingTheLastGroupWritesAnEmptyArray)
{
    start(kFixture);
    open_structure_page();
    for (int i = 0; i < 3; ++i) {
        test::click_row(gui->tree, "g_0");
        boxes.answers = {true};
        press("🗑️ Verwijderen");
    }
    EXPECT_EQ(dir.read("data.js"), "const dashboardData = [];\n");
    EXPECT_EQ(gui->tree->model()->rowCount(), 0);
    EXPECT_TRUE(gui->group_cb->list().isEmpty());
}

// List elements that are not records, and a name that is not a text, show as rows with an
// empty name; moving and deleting reach them by position like any other row.
TEST_F(StructurePage, RowsOfDataOfAnotherFormMoveAndDelete)
{
    start(data_file_for(R"([{"group": "G", "categories": [{"name": 1}, 7, {"name": "C"}]}])"));
    open_structure_page();
    EXPECT_EQ(tree_rows(gui->tree), QStringList({"📂 [G]", "  📁 []", "  📁 []", "  📁 [C]"}));

    test::click_row(gui->tree, "c_0_1");
    press("⬆️ Omhoog");
    EXPECT_EQ(dir.read("data.js"),
              data_file_for(R"([{"group": "G", "categories": [7, {"name": 1}, {"name": "C"}]}])"));
    EXPECT_EQ(selected_code(gui->tree), QStringLiteral("c_0_0"));

    boxes.answers = {true};
    press("🗑️ Verwijderen");
    EXPECT_EQ(dir.read("data.js"),
              data_file_for(R"([{"group": "G", "categories": [{"name": 1}, {"name": "C"}]}])"));
    EXPECT_EQ(tree_rows(gui->tree), QStringList({"📂 [G]", "  📁 []", "  📁 [C]"}));
}

// A write that fails: the error box, the change taken back in memory, the tree matching it, and
// none of the steps after the write.
struct FailedStep {
    const char* name;
    const char* selected; // "" for none
    const char* button;
};

class FailedWrite : public StructurePage, public ::testing::WithParamInterface<FailedStep> {};

TEST_P(FailedWrite, TakesTheChangeBackAndStops)
{
    start(kFixture);
    open_structure_page();
    const QStringList picker_before = gui->group_cb->list();

    if (*GetParam().selected)
        test::click_row(gui->tree, GetParam().selected);
    boxes.answers = {true};
    {
        test::FailingWrites failing;
        press(QString::fromUtf8(GetParam().button));
    }

    bool error_shown = false;
    for (const ShownBox& box : boxes.boxes) {
        EXPECT_NE(box.kind, BoxKind::Information) << box.text.toStdString();
        error_shown |= box.kind == BoxKind::Error;
    }
    EXPECT_TRUE(error_shown);
    EXPECT_EQ(tree_rows(gui->tree), kFixtureRows);
    EXPECT_EQ(selected_code(gui->tree), QString());
    EXPECT_EQ(gui->group_cb->list(), picker_before);

    // Memory holds the data as before: the next write, once it can be done, shows it.
    test::click_row(gui->tree, "g_2");
    press("⬇️ Omlaag");
    EXPECT_EQ(dir.read("data.js"), data_file_for(kFixtureJson));
}

INSTANTIATE_TEST_SUITE_P(StructurePage, FailedWrite,
                         ::testing::Values(FailedStep{"Move", "ch_0_0_0_1", "⬆️ Omhoog"},
                                           FailedStep{"Sort", "", "🔤 A-Z Sorteren"},
                                           FailedStep{"Delete", "g_0", "🗑️ Verwijderen"}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// Typing into the tree searches it: each text selects the first row from the top whose name
// (not its symbol) holds it, whatever the case, and does nothing else.
TEST_F(StructurePage, TypingIntoTheTreeSelectsTheFirstRowThatHoldsTheText)
{
    start(kFixture);
    open_structure_page();
    for (const auto& [typed, code] : {std::pair{"wee", "ch_0_0_0_1"}, {"MU", "c_1_0"},
                                      {"fi", "c_0_1"}}) {
        SCOPED_TRACE(typed);
        gui->tree->setFocus();
        // Each key goes where the keyboard is: the first opens the search entry and moves there.
        for (const char* c = typed; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        EXPECT_EQ(selected_code(gui->tree), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), gui->tree);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), kFixture);
}

bool coloured(const QColor& c)
{
    return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})
        > 60;
}

// Each symbol is drawn once and kept; in the tree it stands as high as the row's text.
TEST_F(StructurePage, SymbolsAreDrawnOnceAtTheHeightOfTheText)
{
    if (test::without_colour_emoji())
        GTEST_SKIP() << "no colour emoji font here (under wine)";
    const QFont font = QApplication::font();
    const QPixmap tv = emoji_pixmap(QStringLiteral("📺"), font, 1.0);
    EXPECT_EQ(tv.size(), QSize(QFontMetrics(font).height(), QFontMetrics(font).height()));
    EXPECT_EQ(emoji_pixmap(QStringLiteral("📺"), font, 1.0).cacheKey(), tv.cacheKey());
    EXPECT_NE(emoji_pixmap(QStringLiteral("📁"), font, 1.0).cacheKey(), tv.cacheKey());

    start(kFixture);
    open_structure_page();
    const QModelIndex channel = test::find_row(gui->tree, "ch_0_0_0_0");
    const QRect row = gui->tree->visualRect(channel);
    const int text_height = QFontMetrics(gui->tree->font()).height();
    // The symbol is all that is drawn at the start of the row, before the name.
    const QImage image = gui->tree->viewport()->grab(row).toImage();
    const QColor background = image.pixelColor(image.width() - 1, 0);
    int top = image.height();
    int bottom = -1;
    bool in_colour = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < text_height + 2; ++x)
            if (image.pixelColor(x, y) != background) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                in_colour = in_colour || coloured(image.pixelColor(x, y));
            }
    EXPECT_GE(bottom - top + 1, text_height - 2) << "the television";
    EXPECT_TRUE(in_colour);
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// Whether `image` shows `symbol` as its colour image at the height of `font`'s text: every opaque
// pixel of the image somewhere in `image` (the background differs from row to row).
bool shows_emoji(const QImage& image, const QString& symbol, const QFont& font)
{
    const QImage emoji = emoji_pixmap(symbol, font, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    auto at = [&](int left, int top) {
        for (int y = 0; y < emoji.height(); ++y)
            for (int x = 0; x < emoji.width(); ++x)
                if (qAlpha(emoji.pixel(x, y)) == 255 && shown.pixel(left + x, top + y) != emoji.pixel(x, y))
                    return false;
        return true;
    };
    for (int y = 0; y + emoji.height() <= shown.height(); ++y)
        for (int x = 0; x + emoji.width() <= shown.width(); ++x)
            if (at(x, y))
                return true;
    return false;
}

// Emoji inside a name (by themselves, or made emoji by U+FE0F) are drawn as their colour images
// at the height of the text, in the tree and in the pickers' lists alike. (Noto's ⚽ and ➕ are
// black and white: the image is looked for, not its colours.)
TEST_F(StructurePage, EmojiInsideNamesAreDrawnInColourAtTheTextsHeight)
{
    const std::pair<QString, QString> names[] = {
        {"Voetbal ⚽", "⚽"}, {"😀 lach", "😀"}, {"✈️ reis", "✈️"}, {"plus ➕", "➕"}};
    std::string json = "[";
    for (const auto& [name, symbol] : names)
        json += (json.size() > 1 ? "," : "") + ("{\"group\": \"" + name + "\"}").toStdString();
    start(data_file_for(json + "]"));

    PickerComboBox* picker = gui->group_cb;
    ASSERT_EQ(picker->list().size(), 4);
    picker->showPopup();
    for (int i = 0; i < 4; ++i) {
        const QRect item = picker->view()->visualRect(picker->model()->index(i, 0));
        EXPECT_TRUE(shows_emoji(picker->view()->viewport()->grab(item).toImage(),
                                names[i].second, picker->view()->font()))
            << "list: " << names[i].first.toStdString();
    }
    picker->hidePopup();

    open_structure_page();
    for (int i = 0; i < 4; ++i) {
        const QRect row = gui->tree->visualRect(test::find_row(gui->tree, QString("g_%1").arg(i)));
        EXPECT_TRUE(shows_emoji(gui->tree->viewport()->grab(row).toImage(), names[i].second,
                                gui->tree->font()))
            << "tree: " << names[i].first.toStdString();
    }
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// What one emoji takes of a text: a symbol shown as emoji by itself or by U+FE0F, with the skin
// tone, keycap or joined symbols that belong to it; symbols shown as text take nothing.
TEST(EmojiLength, TakesWholeSequencesAndLeavesTextSymbols)
{
    const std::pair<QString, qsizetype> cases[] = {
        {"⚽ x", 1},      {"➕", 1},  {"😀 lach", 2}, {"✈️ reis", 2}, {"✈ reis", 0},
        {"👍🏽!", 4},      {"👨‍👩‍👧 gezin", 8}, {"🇳🇱🇧🇪", 4}, {"1️⃣", 3},   {"1 x", 0},
        {"a", 0},        {"", 0},
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(emoji_length(text, 0), length) << text.toStdString();
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// The editor builds the structure page after its first picture; a user who opens the page
// before that finds it built and filled all the same.
TEST(StructurePageBuiltLater, IsBuiltWhenFirstShown)
{
    test::WorkDir dir;
    test::BoxRecorder boxes;
    dir.write("data.js", kFixture);
    QWidget root;
    DashboardGUI gui(&root, "data.js", DashboardGUI::StructurePage::Later);
    root.show();
    EXPECT_EQ(gui.tree, nullptr);
    gui.notebook->setCurrentIndex(1);
    ASSERT_NE(gui.tree, nullptr);
    EXPECT_EQ(tree_rows(gui.tree), kFixtureRows);
    QTreeView* tree = gui.tree;
    gui.create_manage_widgets(); // a later call builds nothing twice
    EXPECT_EQ(gui.tree, tree);
    EXPECT_EQ(gui.tab_manage->findChildren<QTreeView*>().size(), 1);
}

// Work put off until a window's first picture runs once, after the window was painted.
TEST(AfterFirstFrame, RunsOnceAfterTheFirstPaint)
{
    QWidget window;
    int runs = 0;
    bool painted = false;
    class PaintSpy : public QObject {
    public:
        explicit PaintSpy(bool* painted) : painted_(painted) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *painted_ = *painted_ || event->type() == QEvent::Paint;
            return false;
        }
        bool* painted_;
    } spy(&painted);
    window.installEventFilter(&spy);
    after_first_frame(&window, [&] {
        EXPECT_TRUE(painted);
        ++runs;
    });
    EXPECT_EQ(runs, 0);
    window.show();
    QTRY_COMPARE(runs, 1);
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// The search answers for the data as it stands after every kind of change: its keys are made
// anew, kept over a page switch or taken along by a move, never left behind.
TEST_F(StructurePage, SearchFindsTheRowsWhereEachChangeLeftThem)
{
    start(kFixture);
    open_structure_page();
    auto found = [&](const char* typed) {
        gui->tree->setFocus();
        for (const char* c = typed; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        const QString code = selected_code(gui->tree);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        return code;
    };
    auto expect_found = [&](std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (const auto& [typed, code] : cases)
            EXPECT_EQ(found(typed).toStdString(), code) << typed;
    };
    expect_found({{"docu", "s_0_1_0"}, {"twee", "ch_0_0_0_1"}});

    press("⬆️ Omhoog"); // the row found
    expect_found({{"twee", "ch_0_0_0_0"}, {"een", "ch_0_0_0_1"}, {"u3", "ch_0_0_0_2"}});

    found("drie");
    press("⬇️ Omlaag"); // the last row: nothing moves, the file is written all the same
    expect_found({{"drie", "ch_0_0_0_2"}, {"twee", "ch_0_0_0_0"}});

    gui->move_item_to(*parse_path_code("ch_0_0_0_0"), Destination{parse_path_code("s_0_1_0"), {}});
    expect_found({{"twee", "ch_0_1_0_0"}, {"u2", "ch_0_1_0_0"}, {"drie", "ch_0_0_0_1"}});

    gui->move_item_to(*parse_path_code("g_1"), Destination{{}, 0u});
    expect_found({{"audio", "g_0"}, {"twee", "ch_1_1_0_0"}, {"muziek", "c_0_0"}});

    gui->notebook->setCurrentIndex(0);
    open_structure_page();
    expect_found({{"twee", "ch_1_1_0_0"}, {"foto", "c_1_0"}});

    found("een");
    boxes.answers = {true};
    press("🗑️ Verwijderen");
    expect_found({{"drie", "ch_1_0_0_0"}, {"twee", "ch_1_1_0_0"}});

    found("twee");
    press("✏️ Bewerken");
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>(QStringLiteral("name_ent"))->setText("Zeven");
    dialog->findChild<QLineEdit*>(QStringLiteral("url_ent"))->setText("u7");
    QTest::mouseClick(test::find_button(dialog, "💾 Opslaan"), Qt::LeftButton);
    expect_found({{"zeven", "ch_1_1_0_0"}, {"u7", "ch_1_1_0_0"}, {"drie", "ch_1_0_0_0"}});

    gui->notebook->setCurrentIndex(0);
    for (auto [field, text] : {std::pair<QWidget*, const char*>{gui->group_cb, "Beeld"},
                               {gui->cat_cb, "Foto"}, {gui->sub_cb, "Cam"},
                               {gui->name_entry, "Acht"}, {gui->url_entry, "u8"}}) {
        field->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    QTest::mouseClick(gui->tab_add->findChild<QPushButton*>(), Qt::LeftButton);
    open_structure_page();
    expect_found({{"acht", "ch_1_0_0_1"}, {"u8", "ch_1_0_0_1"}, {"zeven", "ch_1_1_0_0"}});

    boxes.answers = {true};
    press("🔤 A-Z Sorteren");
    expect_found({{"audio", "g_0"}, {"acht", "ch_1_1_0_0"}, {"drie", "ch_1_1_0_1"}, {"u7", "ch_1_0_0_0"}});
    // The deletion's question, "Wijzigingen opgeslagen!", "Succes", the sort's question and
    // "Gereed".
    EXPECT_EQ(boxes.boxes.size(), 5u);
}

} // namespace
} // namespace orbelin::ui
