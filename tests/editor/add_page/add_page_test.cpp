// The add page driven as a user drives it: typing into pickers and entries, choosing from the
// pickers' lists, pressing the add button and answering its boxes.
#include "dashboard_gui.h"
#include "data_file.h"
#include "failing_writes.h"
#include "gui_test_support.h"
#include "json_reader.h"
#include "picker_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace orbelin::ui {
namespace {

using test::BoxRecorder;
using test::WorkDir;

// Two groups named "Beeld" (only the first is found by name), a group without "categories", a
// stored name with a leading space, a group with the empty name, a category without
// "subcategories".
const char* const kFixture = R"(const dashboardData = [
{"group": "Beeld", "categories": [
  {"name": "Fotografie", "subcategories": [
    {"name": "Vocal Coaches", "channels": [{"name": "A", "desc": "", "url": "u"}]},
    {"name": "Portret", "channels": []}]},
  {"name": "Reacties"}]},
{"group": "Muziek"},
{"group": "Beeld", "categories": [{"name": "Tweede", "subcategories": []}]},
{"group": " Spatie", "categories": [{"name": "Verborgen", "subcategories": []}]},
{"group": "", "categories": [{"name": "Naamloos", "subcategories": []}]}
];
)";

const QStringList kFixtureGroups = {"Beeld", "Muziek", "Beeld", " Spatie", ""};

// The file as the editor writes the dashboard given as compact JSON.
std::string file_for(const std::string& json)
{
    json::ParseResult parsed = json::parse_copy(json);
    EXPECT_FALSE(parsed.error) << parsed.error->description;
    return render_data_file(Dashboard(std::move(parsed.doc)));
}

class AddPage : public ::testing::Test {
protected:
    void start(const char* file = nullptr)
    {
        if (file)
            dir.write("data.js", file);
        gui = std::make_unique<DashboardGUI>(&root);
        root.show();
        root.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    }

    // Keys go where a user's keys go: to the widget that has the focus.
    void type(QWidget* field, const QString& text)
    {
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(field, c.toLatin1());
            } else {
                // A key of a layout that QTest does not know: only its text counts.
                QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), {});
                QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), {});
            }
        }
    }

    void press(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, key, modifiers);
    }

    void clear(QWidget* field)
    {
        press(field, Qt::Key_A, Qt::ControlModifier);
        press(field, Qt::Key_Delete);
    }

    // Opens the list with the arrow button and picks row `row` with the keyboard.
    void choose(PickerComboBox* picker, int row)
    {
        QStyleOptionComboBox option;
        option.initFrom(picker);
        option.editable = true;
        const QRect arrow = picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxArrow, picker);
        QTest::mouseClick(picker, Qt::LeftButton, {}, arrow.center());
        QAbstractItemView* list = picker->view();
        ASSERT_TRUE(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_FALSE(list->isVisible());
    }

    void fill_channel(const QString& name, const QString& desc, const QString& url)
    {
        type(gui->name_entry, name);
        type(gui->desc_entry, desc);
        type(gui->url_entry, url);
    }

    // Fills the whole form in the order a user does (each picker's handler clears the texts
    // below it) and presses the add button.
    void add(const QString& group, const QString& category, const QString& subcategory,
             const QString& name, const QString& desc, const QString& url)
    {
        for (QWidget* field : {static_cast<QWidget*>(gui->group_cb),
                               static_cast<QWidget*>(gui->cat_cb),
                               static_cast<QWidget*>(gui->sub_cb),
                               static_cast<QWidget*>(gui->name_entry),
                               static_cast<QWidget*>(gui->desc_entry),
                               static_cast<QWidget*>(gui->url_entry)})
            clear(field);
        type(gui->group_cb, group);
        type(gui->cat_cb, category);
        type(gui->sub_cb, subcategory);
        fill_channel(name, desc, url);
        press_add();
    }

    void press_add()
    {
        auto* button = gui->tab_add->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QStringList texts() const
    {
        return {gui->group_cb->text(), gui->cat_cb->text(), gui->sub_cb->text(),
                gui->name_entry->text(), gui->desc_entry->text(), gui->url_entry->text()};
    }

    WorkDir dir;
    BoxRecorder boxes;
    QWidget root;
    std::unique_ptr<DashboardGUI> gui;
};

TEST_F(AddPage, StartsWithEveryGroupNameListedAndAnEmptyForm)
{
    start(kFixture);
    EXPECT_EQ(gui->group_cb->list(), kFixtureGroups);
    EXPECT_TRUE(gui->cat_cb->list().isEmpty());
    EXPECT_TRUE(gui->sub_cb->list().isEmpty());
    EXPECT_EQ(texts(), QStringList(6, QString()));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Each picker keeps the text as typed: no completion, no filtering, Enter adds nothing to the
// list; arrow and page keys do not step through the list (Down opens it).
TEST_F(AddPage, PickerKeepsTheTypedText)
{
    start(kFixture);
    type(gui->group_cb, "Be");
    EXPECT_EQ(gui->group_cb->text(), "Be");
    press(gui->group_cb, Qt::Key_Return);
    type(gui->group_cb, "eld");
    EXPECT_EQ(gui->group_cb->text(), "Beeld");
    clear(gui->group_cb);
    type(gui->group_cb, "beeld");
    press(gui->group_cb, Qt::Key_Enter);
    EXPECT_EQ(gui->group_cb->text(), "beeld");
    EXPECT_EQ(gui->group_cb->list(), kFixtureGroups);
    EXPECT_TRUE(gui->cat_cb->list().isEmpty()) << "case matters";

    choose(gui->group_cb, 2);
    QWheelEvent wheel(QPointF(5, 5), gui->group_cb->mapToGlobal(QPointF(5, 5)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(gui->group_cb, &wheel);
    EXPECT_EQ(gui->group_cb->text(), "Beeld") << "the wheel steps through nothing";
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Down}) {
        press(gui->group_cb, key);
        EXPECT_EQ(gui->group_cb->text(), "Beeld") << key;
    }
    EXPECT_TRUE(gui->group_cb->view()->isVisible()) << "Down opens the list";
    QTest::keyClick(gui->group_cb->view(), Qt::Key_Escape);
    EXPECT_EQ(gui->group_cb->text(), "Beeld");
    EXPECT_EQ(gui->cat_cb->list(), (QStringList{"Fotografie", "Reacties"}));
}

TEST_F(AddPage, GroupTextFillsTheCategoryListAndClearsTheTextsBelow)
{
    struct Case {
        QString typed;
        QStringList categories;
    };
    const Case cases[] = {
        {"Beeld", {"Fotografie", "Reacties"}},        // the first of two namesakes
        {"  Beeld\u00a0 ", {"Fotografie", "Reacties"}}, // white space around is cut
        {"beeld", {}},                                  // case matters
        {"Muziek", {}},                                 // no "categories" member
        {" Spatie", {}},                                // stored with a space: never found
        {"Onbekend", {}},
    };
    start(kFixture);
    type(gui->sub_cb, "x");
    type(gui->cat_cb, "Fotografie");
    const QStringList subcategories = gui->sub_cb->list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        clear(gui->group_cb);
        type(gui->cat_cb, "iets");
        type(gui->sub_cb, "iets");
        type(gui->group_cb, c.typed);
        EXPECT_EQ(gui->cat_cb->list(), c.categories);
        EXPECT_EQ(gui->cat_cb->text(), "");
        EXPECT_EQ(gui->sub_cb->text(), "");
        EXPECT_EQ(gui->sub_cb->list(), subcategories) << "the subcategory list is left alone";
        EXPECT_EQ(gui->group_cb->text(), c.typed);
    }
}

// Any key released in the group picker runs its handler, also one that changes no text; with
// the group text empty that finds the group whose name is empty.
TEST_F(AddPage, KeysThatChangeNoTextStillRunTheGroupHandler)
{
    start(kFixture);
    for (Qt::Key key : {Qt::Key_Shift, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right}) {
        type(gui->cat_cb, "iets");
        type(gui->sub_cb, "iets");
        press(gui->group_cb, key);
        EXPECT_EQ(gui->cat_cb->text(), "") << key;
        EXPECT_EQ(gui->sub_cb->text(), "") << key;
        EXPECT_EQ(gui->cat_cb->list(), QStringList{"Naamloos"}) << key;
    }
    EXPECT_EQ(gui->group_cb->text(), "");
}

TEST_F(AddPage, ChoosingFromTheListCascades)
{
    start(kFixture);
    choose(gui->group_cb, 2); // the second "Beeld": the first one's categories are offered
    EXPECT_EQ(gui->group_cb->text(), "Beeld");
    EXPECT_EQ(gui->cat_cb->list(), (QStringList{"Fotografie", "Reacties"}));

    type(gui->sub_cb, "Oud");
    choose(gui->cat_cb, 0);
    EXPECT_EQ(gui->sub_cb->list(), (QStringList{"Vocal Coaches", "Portret"}));
    EXPECT_EQ(gui->sub_cb->text(), "Oud") << "a found category leaves the subcategory text";
    choose(gui->sub_cb, 1);
    EXPECT_EQ(gui->sub_cb->text(), "Portret");

    choose(gui->cat_cb, 1); // "Reacties" has no "subcategories"
    EXPECT_TRUE(gui->sub_cb->list().isEmpty());
    EXPECT_EQ(gui->sub_cb->text(), "Portret");

    // Choosing the same group again clears the texts below and keeps the subcategory list.
    choose(gui->cat_cb, 0);
    choose(gui->group_cb, 2);
    EXPECT_EQ(gui->cat_cb->text(), "");
    EXPECT_EQ(gui->sub_cb->text(), "");
    EXPECT_EQ(gui->sub_cb->list(), (QStringList{"Vocal Coaches", "Portret"}));

    choose(gui->group_cb, 3); // " Spatie", chosen: trimmed before the search, so not found
    EXPECT_TRUE(gui->cat_cb->list().isEmpty());
}

TEST_F(AddPage, CategoryTextNamingNoCategoryEmptiesTheSubcategoryPicker)
{
    struct Case {
        QString group, category;
    };
    const Case cases[] = {
        {"Beeld", "fotografie"}, // case matters
        {"Beeld", "Tweede"},     // only in the second "Beeld"
        {"Onbekend", "Fotografie"},
        {"Muziek", "Fotografie"},
    };
    start(kFixture);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.group + "/" + c.category).toStdString());
        clear(gui->group_cb);
        choose(gui->group_cb, 0);
        choose(gui->cat_cb, 0);
        ASSERT_FALSE(gui->sub_cb->list().isEmpty());
        clear(gui->group_cb);
        type(gui->group_cb, c.group);
        type(gui->sub_cb, "Oud");
        type(gui->cat_cb, c.category);
        EXPECT_TRUE(gui->sub_cb->list().isEmpty());
        EXPECT_EQ(gui->sub_cb->text(), "");
        EXPECT_EQ(gui->cat_cb->text(), c.category);
    }
}

// Typed letter by letter, a category name runs the handler at every key: the subcategory
// text goes at the first letter that leaves a name of no category; once the name stands
// there, further keys that keep it (a space at the end) leave the subcategory text.
TEST_F(AddPage, TypingACategoryLetterByLetter)
{
    start(kFixture);
    type(gui->group_cb, " Beeld");
    type(gui->sub_cb, "Oud");
    type(gui->cat_cb, "Foto");
    EXPECT_EQ(gui->sub_cb->text(), "");
    EXPECT_TRUE(gui->sub_cb->list().isEmpty());
    type(gui->cat_cb, "grafie");
    EXPECT_EQ(gui->sub_cb->list(), (QStringList{"Vocal Coaches", "Portret"}));
    type(gui->sub_cb, "Nieuw");
    type(gui->cat_cb, " ");
    EXPECT_EQ(gui->sub_cb->text(), "Nieuw");
}

TEST_F(AddPage, MissingRequiredTextWarnsAndChangesNothing)
{
    start(kFixture);
    const std::string before = dir.read("data.js");
    const QStringList full = {" Beeld", "Fotografie ", "Portret", " Kanaal ", " ", "url "};
    for (int field : {0, 1, 2, 3, 5}) {
        for (const QString& blank : {QString(), QStringLiteral(" \u3000\u00a0")}) {
            SCOPED_TRACE(field);
            QStringList given = full;
            given[field] = blank;
            boxes.boxes.clear();
            add(given[0], given[1], given[2], given[3], given[4], given[5]);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
            EXPECT_EQ(boxes.boxes[0].title, "Invoerfout");
            EXPECT_EQ(boxes.boxes[0].text, "Vul alstublieft alle verplichte velden in!");
            EXPECT_EQ(boxes.boxes[0].parent, &root);
            EXPECT_EQ(texts(), given) << "the fields keep their untrimmed texts";
        }
    }
    EXPECT_EQ(dir.read("data.js"), before);
    EXPECT_EQ(gui->group_cb->list(), kFixtureGroups);
}

// Everything new, in a folder without data.js: the file as the editor writes it, the success
// box while the file is already written and the entries still filled, then the form ready
// for the next channel.
TEST_F(AddPage, FirstChannelCreatesTheFileWithEveryLevel)
{
    start();
    ASSERT_FALSE(dir.exists("data.js"));
    bool checked_while_open = false;
    boxes.on_box = [&](const ShownBox&) {
        EXPECT_EQ(dir.read("data.js"), "const dashboardData = [\n"
                                       "    {\n"
                                       "        \"group\": \"Muziek\",\n"
                                       "        \"categories\": [\n"
                                       "            {\n"
                                       "                \"name\": \"Zang\",\n"
                                       "                \"subcategories\": [\n"
                                       "                    {\n"
                                       "                        \"name\": \"Vocal Coaches\",\n"
                                       "                        \"channels\": [\n"
                                       "                            {\n"
                                       "                                \"name\": \"Kanaal \\\"Één\\\"\",\n"
                                       "                                \"desc\": \"\",\n"
                                       "                                \"url\": \"https://y.t/1\"\n"
                                       "                            }\n"
                                       "                        ]\n"
                                       "                    }\n"
                                       "                ]\n"
                                       "            }\n"
                                       "        ]\n"
                                       "    }\n"
                                       "];\n");
        EXPECT_EQ(gui->name_entry->text(), "  Kanaal \"Één\"\u00a0");
        EXPECT_EQ(gui->url_entry->text(), "https://y.t/1 ");
        checked_while_open = true;
    };
    add(" Muziek ", "Zang", "\u2003Vocal Coaches", "  Kanaal \"Één\"\u00a0", "",
        "https://y.t/1 ");

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(checked_while_open);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].title, "Succes");
    EXPECT_EQ(boxes.boxes[0].text, "Kanaal 'Kanaal \"Één\"' is succesvol toegevoegd aan data.js!");
    EXPECT_EQ(texts(), (QStringList{" Muziek ", "Zang", "\u2003Vocal Coaches", "", "", ""}));
    EXPECT_EQ(gui->group_cb->list(), QStringList{"Muziek"});
    EXPECT_TRUE(gui->cat_cb->list().isEmpty()) << "only the group list is refreshed";
    EXPECT_TRUE(gui->sub_cb->list().isEmpty());
}

// A data.js with more around the array than the frame a save writes (here a comment and an
// export) is kept as data.js.bak before the first save, which says so in its warning box ahead
// of the success box; later saves keep nothing more.
TEST_F(AddPage, FirstSaveOverTextOutsideTheArrayKeepsABackupAndSaysSo)
{
    const char* by_hand = "// Dashboard\nconst dashboardData = [];\nexport default dashboardData;\n";
    start(by_hand);
    EXPECT_TRUE(boxes.boxes.empty()) << "nothing to say before a save";
    add("Muziek", "Zang", "Koren", "Eén", "", "https://y.t/1");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, "Reservekopie gemaakt");
    EXPECT_TRUE(boxes.boxes[0].text.contains("buiten de data-array")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains(dir.shown_path("data.js.bak")))
        << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(boxes.boxes[1].title, "Succes");
    EXPECT_EQ(dir.read("data.js.bak"), by_hand);
    EXPECT_EQ(dir.read("data.js").substr(0, 24), "const dashboardData = [\n");

    boxes.boxes.clear();
    add("Muziek", "Zang", "Koren", "Twee", "", "https://y.t/2");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Succes");
    EXPECT_FALSE(dir.exists("data.js.bak.1"));
}

// Found records take the new ones at the end of their lists and keep their places; a name
// that differs in case, or a stored name with a space, gets a record of its own.
TEST_F(AddPage, ChannelsAreFiledUnderTheFirstRecordOfTheirName)
{
    start(kFixture);
    add("Beeld", "Fotografie", "Vocal Coaches", "A", "", "u"); // the same channel again
    add("Beeld", "Nieuw", "Sub", "B", "d", "v");               // new category, first "Beeld"
    add("beeld", "Fotografie", "Portret", "C", "", "w");       // new group: case differs
    add("Spatie", "Verborgen", "S", "D", "", "x");             // new group: " Spatie" differs
    add("Muziek", "Pop", "Zang", "E", "", "y");                // group without "categories"
    ASSERT_EQ(boxes.boxes.size(), 5u);
    for (const ShownBox& box : boxes.boxes)
        EXPECT_EQ(box.title, "Succes");

    EXPECT_EQ(dir.read("data.js"), file_for(R"([
{"group": "Beeld", "categories": [
  {"name": "Fotografie", "subcategories": [
    {"name": "Vocal Coaches", "channels": [{"name": "A", "desc": "", "url": "u"},
                                           {"name": "A", "desc": "", "url": "u"}]},
    {"name": "Portret", "channels": []}]},
  {"name": "Reacties"},
  {"name": "Nieuw", "subcategories": [
    {"name": "Sub", "channels": [{"name": "B", "desc": "d", "url": "v"}]}]}]},
{"group": "Muziek", "categories": [{"name": "Pop", "subcategories": [
    {"name": "Zang", "channels": [{"name": "E", "desc": "", "url": "y"}]}]}]},
{"group": "Beeld", "categories": [{"name": "Tweede", "subcategories": []}]},
{"group": " Spatie", "categories": [{"name": "Verborgen", "subcategories": []}]},
{"group": "", "categories": [{"name": "Naamloos", "subcategories": []}]},
{"group": "beeld", "categories": [{"name": "Fotografie", "subcategories": [
    {"name": "Portret", "channels": [{"name": "C", "desc": "", "url": "w"}]}]}]},
{"group": "Spatie", "categories": [{"name": "Verborgen", "subcategories": [
    {"name": "S", "channels": [{"name": "D", "desc": "", "url": "x"}]}]}]}
])"));
    EXPECT_EQ(gui->group_cb->list(), kFixtureGroups + QStringList({"beeld", "Spatie"}));
}

// A record whose list is not a list cannot take the channel: the data layer's box, and
// nothing changes.
TEST_F(AddPage, DataThatCannotTakeTheChannelChangesNothing)
{
    const char* file = R"(const dashboardData = [{"group": "G", "categories": 7}];)";
    start(file);
    add("G", "C", "S", "N", "", "u");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_NE(boxes.boxes[0].title, "Succes");
    EXPECT_EQ(dir.read("data.js"), file);
    EXPECT_EQ(texts(), (QStringList{"G", "C", "S", "N", "", "u"}));
}

// A write that fails: the error box, no success box, the entries keep their texts, and the new
// records are taken back out of memory, so that the next successful add writes only its own
// channel.
TEST_F(AddPage, FailedSaveTakesTheChannelBack)
{
    start(kFixture);
    {
        test::FailingWrites failing;
        add("Nieuw", "C", "S", "Eerste", "", "u");
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Fout bij opslaan");
    EXPECT_EQ(texts(), (QStringList{"Nieuw", "C", "S", "Eerste", "", "u"}));
    EXPECT_EQ(gui->group_cb->list(), kFixtureGroups);
    EXPECT_EQ(dir.read("data.js"), kFixture);

    boxes.boxes.clear();
    type(gui->name_entry, "+");
    press_add();
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().title, "Succes");
    const std::string written = dir.read("data.js");
    EXPECT_EQ(written.find("\"Eerste\""), std::string::npos);
    EXPECT_NE(written.find("\"Eerste+\""), std::string::npos);
    EXPECT_EQ(written.find("\"Nieuw\""), written.rfind("\"Nieuw\"")) << "one group Nieuw";
}

// A save whose text would grow beyond its bound (values nested hundreds of levels deep are
// indented four spaces further at every level) is refused before anything is written, and the
// new channel is taken back as after any failed write.
TEST_F(AddPage, SaveThatWouldRunAwayIsRefusedAndTakenBack)
{
    std::string deep = "{\"group\": \"Diep\", \"x\": " + std::string(998, '[') + std::string(998, ']') + "}";
    std::string file = "const dashboardData = [";
    for (int i = 0; i < 100; ++i)
        file += (i ? "," : "") + deep;
    file += "];\n";
    start(file.c_str());
    const QStringList groups = gui->group_cb->list();
    add("Nieuw", "C", "S", "Kanaal", "", "u");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes.boxes[0].title, "Fout bij opslaan");
    EXPECT_TRUE(boxes.boxes[0].text.contains("data.js is niet gewijzigd.")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(dir.read("data.js"), file);
    EXPECT_EQ(gui->group_cb->list(), groups);
    EXPECT_EQ(texts(), (QStringList{"Nieuw", "C", "S", "Kanaal", "", "u"}));
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// A group whose name holds a lone surrogate shows with U+FFFD in the list; chosen from the
// list, it still finds its record: its categories are offered, and a channel added under it
// goes into it rather than into a new group.
TEST_F(AddPage, ChoosingANameTheListCannotShowFindsItsRecord)
{
    start(R"(const dashboardData = [{"group": "G\ud800", "categories": [
        {"name": "C\udfff", "subcategories": [{"name": "S", "channels": []}]}]}];)");
    EXPECT_EQ(gui->group_cb->list(), QStringList({"G\uFFFD\uFFFD\uFFFD"}));
    choose(gui->group_cb, 0);
    EXPECT_EQ(gui->cat_cb->list(), QStringList({"C\uFFFD\uFFFD\uFFFD"}));
    choose(gui->cat_cb, 0);
    EXPECT_EQ(gui->sub_cb->list(), QStringList({"S"}));
    choose(gui->sub_cb, 0);
    fill_channel("K", "", "u");
    press_add();
    EXPECT_EQ(dir.read("data.js"), file_for(R"([{"group": "G\ud800", "categories": [
        {"name": "C\udfff", "subcategories": [{"name": "S", "channels": [
          {"name": "K", "desc": "", "url": "u"}]}]}]}])"));

    // Typed, the same text names nothing stored: a new group.
    clear(gui->group_cb);
    type(gui->group_cb, "G?");
    EXPECT_TRUE(gui->cat_cb->list().isEmpty());
}

// No entry or picker limits the length of a text: a description of 100,001 characters is
// stored whole, and so is a group name of that length.
TEST_F(AddPage, LongTextsAreStoredWhole)
{
    start();
    const QString long_text(100001, QLatin1Char('x'));
    gui->group_cb->set_text(long_text);
    type(gui->cat_cb, "C");
    type(gui->sub_cb, "S");
    gui->desc_entry->setText(long_text);
    type(gui->name_entry, "K");
    type(gui->url_entry, "u");
    press_add();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Information);
    const std::string x = long_text.toStdString();
    EXPECT_EQ(dir.read("data.js"), file_for(R"([{"group": ")" + x + R"(", "categories": [
        {"name": "C", "subcategories": [{"name": "S", "channels": [
          {"name": "K", "desc": ")" + x + R"(", "url": "u"}]}]}]}])"));
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// How many rows of the field show colour (an emoji's image rather than a black-and-white
// glyph); the field is not focused, so that its frame stays grey.
int coloured_rows(QLineEdit* field)
{
    const QImage image = field->grab().toImage();
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()})
                > 60) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return bottom < 0 ? 0 : bottom - top + 1;
}

bool shows_colour(QLineEdit* field)
{
    return coloured_rows(field) > 0;
}

// Emoji typed or chosen into the form's fields are drawn in colour too (the text fonts have
// black-and-white 😀 and ✈), as high as the text; the text, cursor and undo history stay the
// user's.
TEST_F(AddPage, EmojiInTheFieldsAreDrawnInColour)
{
    if (test::without_colour_emoji())
        GTEST_SKIP() << "no colour emoji font here (under wine)";
    start(R"(const dashboardData = [{"group": "😀 lach"}, {"group": "reis"}];)");
    root.show();
    QLineEdit* fields[] = {gui->group_cb->lineEdit(), gui->name_entry, gui->desc_entry};
    for (QLineEdit* field : fields) {
        SCOPED_TRACE(field == gui->name_entry ? "name" : field == gui->desc_entry ? "desc" : "picker");
        field->setText("lach");
        EXPECT_FALSE(shows_colour(field));
        for (const QString text : {"😀 lach", "✈️ reis", "een ✈️ reis, een 😀 lach"}) {
            field->setText(text);
            EXPECT_TRUE(shows_colour(field)) << text.toStdString();
        }
        field->setText("😀 lach");
        // As high as the text's line in any font, but for the picture's soft edge.
        const int line = field->fontMetrics().height();
        EXPECT_GE(coloured_rows(field), line - 2) << "as high as the text";
        EXPECT_LE(coloured_rows(field), line) << "no higher than the text";
        field->setText("lach");
        EXPECT_FALSE(shows_colour(field)) << "no colour left behind";

        field->setText("ab");
        field->setFocus();
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, "😀");
        QApplication::sendEvent(field, &typed);
        EXPECT_EQ(field->cursorPosition(), 4);
        field->clearFocus();
        EXPECT_TRUE(shows_colour(field));
        EXPECT_EQ(field->text(), "ab😀");
        field->undo();
        EXPECT_EQ(field->text(), "ab");
    }

    choose(gui->group_cb, 0);
    EXPECT_EQ(gui->group_cb->text(), "😀 lach");
    EXPECT_TRUE(shows_colour(gui->group_cb->lineEdit()));
}

} // namespace
} // namespace orbelin::ui
