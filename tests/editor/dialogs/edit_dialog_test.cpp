// The edit dialog driven as a user drives it: a row clicked, "✏️ Bewerken" pressed, entries
// filled in and "💾 Opslaan" pressed, with data.js checked byte for byte.
#include "dashboard_gui.h"
#include "failing_writes.h"
#include "gui_test_support.h"
#include "picker_combo.h"
#include "shown_text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace orbelin::ui {
namespace {

using test::data_file_for;
using test::selected_code;
using test::tree_rows;

const std::string kFixtureJson = R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true}]}]}]},
{"group": "Audio", "categories": []},
{"group": "Beeld"}
])";
const std::string kFixture = "const dashboardData = " + kFixtureJson + ";\n";

const char* const kSave = "💾 Opslaan";

class EditDialog : public test::EditorTest {
protected:
    // Clicks the row, presses "✏️ Bewerken" and returns the dialog it opened.
    QWidget* open_dialog(const char* path_code)
    {
        test::click_row(gui->tree, path_code);
        press("✏️ Bewerken");
        QWidget* dialog = QApplication::activeModalWidget();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            // As a window manager does with a new window.
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }));
        }
        return dialog;
    }

    static QLineEdit* entry(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    static void save(QWidget* dialog)
    {
        QTest::mouseClick(test::find_button(dialog, kSave), Qt::LeftButton);
    }

    // Widgets of the dialog from top to bottom, as "label:Naam:", "entry:twee", "button:...".
    static QStringList form_of(QWidget* dialog)
    {
        QList<QWidget*> widgets;
        for (QWidget* child : dialog->findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(child) || qobject_cast<QLineEdit*>(child)
                || qobject_cast<QPushButton*>(child))
                widgets << child;
        std::sort(widgets.begin(), widgets.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        QStringList form;
        for (QWidget* w : widgets) {
            if (auto* label = qobject_cast<QLabel*>(w))
                form << "label:" + label->text();
            else if (auto* line = qobject_cast<QLineEdit*>(w))
                form << w->objectName() + ":" + line->text();
            else
                form << "button:" + static_cast<QPushButton*>(w)->text();
        }
        return form;
    }

    // Makes any refresh of the group picker's list visible.
    void mark_group_picker()
    {
        gui->group_cb->set_list({"unrefreshed"});
        gui->group_cb->set_text("getypt");
    }
};

TEST_F(EditDialog, NothingSelectedWarnsAndOpensNothing)
{
    start(kFixture);
    open_structure_page();
    press("✏️ Bewerken");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Selectiefout"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Selecteer eerst een item om te bewerken!"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dir.read("data.js"), kFixture);
}

TEST_F(EditDialog, ChannelFormIsAModalWindowWithoutFocusOrKeys)
{
    start(kFixture);
    open_structure_page();
    QWidget* dialog = open_dialog("ch_0_0_0_1");
    ASSERT_NE(dialog, nullptr);

    EXPECT_TRUE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), &root);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Item Bewerken"));
    EXPECT_EQ(dialog->size(), QSize(450, 300));
    EXPECT_NE(dialog->minimumSize(), dialog->maximumSize()); // resizable
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(form_of(dialog),
              QStringList({"label:Naam:", "name_ent:twee", "label:Omschrijving:", "desc_ent:2",
                           "label:URL:", "url_ent:u2", QStringLiteral("button:") + kSave}));
    EXPECT_EQ(entry(dialog, "name_ent")->accessibleName(), QStringLiteral("Naam:"));
    EXPECT_EQ(entry(dialog, "desc_ent")->accessibleName(), QStringLiteral("Omschrijving:"));
    EXPECT_EQ(entry(dialog, "url_ent")->accessibleName(), QStringLiteral("URL:"));
    for (const char* name : {"name_ent", "desc_ent", "url_ent"}) {
        // 45 characters, each as wide as the digit "0"; a line edit keeps 2 pixels on each
        // side of its text. No length limit cuts a text.
        QLineEdit* field = entry(dialog, name);
        const QFontMetrics metrics(field->font());
        const int zero = metrics.horizontalAdvance(QLatin1Char('0'));
        EXPECT_GE(field->contentsRect().width() - 4, zero * 45) << name;
        EXPECT_LT(field->contentsRect().width() - 4, zero * 46) << name;
        EXPECT_EQ(field->maxLength(), std::numeric_limits<int>::max()) << name;
    }
    QPushButton* button = test::find_button(dialog, kSave);
    EXPECT_EQ(button->font().family(), test::kTextFamily);
    EXPECT_EQ(button->font().pointSize(), 10);
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->styleSheet().contains("#38bdf8"));
    EXPECT_TRUE(button->styleSheet().contains("#0f172a"));
    EXPECT_NE(button->cursor().shape(), Qt::PointingHandCursor);

    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    // Enter in an entry does not save, Escape does not close.
    QLineEdit* name = entry(dialog, "name_ent");
    name->setFocus();
    name->setText("veranderd");
    QTest::keyClick(name, Qt::Key_Return);
    QTest::keyClick(name, Qt::Key_Enter);
    QTest::keyClick(name, Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), kFixture);
    dialog->close();
}

TEST_F(EditDialog, SavingAChannelTrimsWritesAndConfirmsOnceTheDialogIsGone)
{
    start(kFixture);
    open_structure_page();
    mark_group_picker();
    QPointer<QWidget> dialog = open_dialog("ch_0_0_0_1");
    ASSERT_TRUE(dialog);
    entry(dialog, "name_ent")->setText(" \t Nieuw  kanaal \u3000");
    entry(dialog, "desc_ent")->clear();
    entry(dialog, "url_ent")->setText("  niet een url ");

    bool dialog_shown_at_box = true;
    boxes.on_box = [&](const ShownBox&) {
        dialog_shown_at_box = dialog && dialog->isVisible();
    };
    save(dialog);

    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "Nieuw  kanaal", "desc": "", "url": "niet een url", "extra": true}]}]}]},
{"group": "Audio", "categories": []},
{"group": "Beeld"}
])"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Opslaan"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("Wijzigingen opgeslagen!"));
    EXPECT_FALSE(dialog_shown_at_box);
    EXPECT_EQ(tree_rows(gui->tree).value(4), QStringLiteral("      📺 Nieuw  kanaal"));
    EXPECT_EQ(selected_code(gui->tree), QString());
    EXPECT_EQ(gui->group_cb->list(), QStringList({"unrefreshed"}));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog); // destroyed, not merely hidden
}

struct NameCase {
    const char* name;
    const char* selected;
    const char* shown;
    std::string expected_json;
    QStringList groups_after;
};

class NameForm : public EditDialog, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameForm, SetsTheNameMemberOfTheRecordAtThePosition)
{
    const NameCase& c = GetParam();
    start(kFixture);
    open_structure_page();
    mark_group_picker();
    QWidget* dialog = open_dialog(c.selected);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(form_of(dialog),
              QStringList({"label:Nieuwe naam:", QStringLiteral("name_ent:") + c.shown,
                           QStringLiteral("button:") + kSave}));
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    entry(dialog, "name_ent")->setText("  Beeld  ");
    save(dialog);

    EXPECT_EQ(dir.read("data.js"), data_file_for(c.expected_json));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(selected_code(gui->tree), QString());
    EXPECT_EQ(gui->group_cb->list(), c.groups_after);
    EXPECT_EQ(gui->group_cb->text(), QStringLiteral("getypt"));
}

INSTANTIATE_TEST_SUITE_P(
    EditDialog, NameForm,
    ::testing::Values(
        // Renaming a group to the name of another is accepted.
        NameCase{"GroupTakesANamesakesName", "g_1", "Audio", R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true}]}]}]},
{"group": "Beeld", "categories": []},
{"group": "Beeld"}
])",
                 {"Beeld", "Beeld", "Beeld"}},
        NameCase{"Subcategory", "s_0_0_0", "Cam", R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Beeld", "channels": [
      {"name": "een", "desc": "1", "url": "u1"},
      {"name": "twee", "desc": "2", "url": "u2", "extra": true}]}]}]},
{"group": "Audio", "categories": []},
{"group": "Beeld"}
])",
                 {"Beeld", "Audio", "Beeld"}}),
    [](const auto& info) { return info.param.name; });

// The dialog holds the record itself: a save writes into it wherever it stands by then.
TEST_F(EditDialog, SaveWritesIntoTheRecordFoundWhenTheDialogOpened)
{
    start(kFixture);
    open_structure_page();
    QWidget* dialog = open_dialog("ch_0_0_0_1");
    ASSERT_NE(dialog, nullptr);
    gui->move_item(-1); // the selected row's record moves up while the dialog is open
    entry(dialog, "name_ent")->setText("verplaatst");
    save(dialog);
    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([
{"group": "Beeld", "categories": [
  {"name": "Foto", "subcategories": [
    {"name": "Cam", "channels": [
      {"name": "verplaatst", "desc": "2", "url": "u2", "extra": true},
      {"name": "een", "desc": "1", "url": "u1"}]}]}]},
{"group": "Audio", "categories": []},
{"group": "Beeld"}
])"));
}

TEST_F(EditDialog, ClosingThroughTheWindowManagerSavesAndShowsNothing)
{
    start(kFixture);
    open_structure_page();
    QPointer<QWidget> dialog = open_dialog("g_0");
    ASSERT_TRUE(dialog);
    entry(dialog, "name_ent")->setText("weg");
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_FALSE(dialog);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), kFixture);
    EXPECT_EQ(tree_rows(gui->tree).value(0), QStringLiteral("📂 [Beeld]"));
}

class FailedSave : public EditDialog, public ::testing::WithParamInterface<const char*> {};

// A write that fails: the error box, the old text back in memory and in the tree, and the
// dialog still open with the user's text, so that a later save can succeed.
TEST_P(FailedSave, KeepsTheDialogOpenWithTheUsersTexts)
{
    start(kFixture);
    open_structure_page();
    mark_group_picker();
    const QStringList rows_before = tree_rows(gui->tree);
    QWidget* dialog = open_dialog(GetParam());
    ASSERT_NE(dialog, nullptr);

    entry(dialog, "name_ent")->setText(" nieuw ");
    {
        test::FailingWrites failing;
        save(dialog);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxKind::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    EXPECT_EQ(entry(dialog, "name_ent")->text(), QStringLiteral(" nieuw "));
    EXPECT_EQ(tree_rows(gui->tree), rows_before);
    EXPECT_EQ(gui->group_cb->list(), QStringList({"unrefreshed"}));
    EXPECT_EQ(dir.read("data.js"), kFixture);

    save(dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(dir.read("data.js").find("\"nieuw\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EditDialog, FailedSave, ::testing::Values("ch_0_0_0_0", "g_0"));

// Records written by other means: missing members show empty and stay missing unless the
// user types into their entries; a name that is not a text shows empty and is replaced by the
// text the user types; an element that is not a record cannot be edited.
TEST_F(EditDialog, RecordsOfAnotherForm)
{
    start(data_file_for(R"([{"group": 5, "categories": [{"name": "C", "subcategories": [
        {"name": "S", "channels": [{"url": "u", "name": "kaal"}, 7]}]}]}])"));
    open_structure_page();

    QWidget* dialog = open_dialog("ch_0_0_0_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(form_of(dialog),
              QStringList({"label:Naam:", "name_ent:kaal", "label:Omschrijving:", "desc_ent:",
                           "label:URL:", "url_ent:u", QStringLiteral("button:") + kSave}));
    save(dialog);
    EXPECT_EQ(boxes.boxes.size(), 1u); // the confirmation

    dialog = open_dialog("g_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(entry(dialog, "name_ent")->text(), QString());
    entry(dialog, "name_ent")->setText("G");
    save(dialog);

    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([{"group": "G", "categories": [{"name": "C",
        "subcategories": [{"name": "S", "channels": [{"url": "u", "name": "kaal"}, 7]}]}]}])"));

    test::click_row(gui->tree, "ch_0_0_0_1");
    press("✏️ Bewerken");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxKind::Warning);
}

} // namespace
} // namespace orbelin::ui

namespace orbelin::ui {
namespace {

// Values that an entry cannot show as they are (a lone surrogate, null, a number, a missing
// member, a text longer than any widget shows) survive a save that changed other entries;
// an entry the user changed stores its text, trimmed; a text the entry shows as it is comes
// back trimmed even when left alone.
TEST_F(EditDialog, EntriesLeftAloneKeepWhatTheyCannotShow)
{
    const std::string long_desc(100001, 'd');
    start(data_file_for(R"([{"group": "G\ud800", "categories": [{"name": " C ", "subcategories": [
        {"name": "S", "channels": [
          {"name": "Surr\ud800", "desc": null, "url": 123},
          {"name": "lang", "desc": ")" + long_desc + R"(", "url": " u "}]}]}]}])"));
    open_structure_page();

    QWidget* dialog = open_dialog("ch_0_0_0_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(entry(dialog, "name_ent")->text(), QStringLiteral("Surr\uFFFD\uFFFD\uFFFD"));
    entry(dialog, "desc_ent")->setText("  nieuw ");
    save(dialog);

    dialog = open_dialog("ch_0_0_0_1");
    ASSERT_NE(dialog, nullptr);
    QLineEdit* desc = entry(dialog, "desc_ent");
    EXPECT_EQ(static_cast<std::size_t>(desc->text().size()), kShownChars + 1) << "cut, with an ellipsis";
    EXPECT_TRUE(desc->text().endsWith(QChar(0x2026)));
    entry(dialog, "name_ent")->setText("kort");
    save(dialog);

    // The group's name and the category's " C " are left as they are by a save of the name
    // form without a change: the one cannot be shown, the other comes back trimmed.
    for (const char* code : {"g_0", "c_0_0"}) {
        dialog = open_dialog(code);
        ASSERT_NE(dialog, nullptr);
        save(dialog);
    }

    EXPECT_EQ(dir.read("data.js"), data_file_for(R"([{"group": "G\ud800", "categories": [
        {"name": "C", "subcategories": [{"name": "S", "channels": [
          {"name": "Surr\ud800", "desc": "nieuw", "url": 123},
          {"name": "kort", "desc": ")" + long_desc + R"(", "url": "u"}]}]}]}])"));
}

// A name of some megabytes shows cut in the tree, in the group picker, in the dialog's entry
// and in the deletion question; the data keeps every byte through an edit of the record.
TEST_F(EditDialog, HugeNameShowsCutAndStaysWhole)
{
    const std::string huge(3 << 20, 'n');
    start(data_file_for(R"([{"group": ")" + huge + R"(", "categories": [
        {"name": "C", "subcategories": [{"name": ")" + huge + R"(", "channels": []}]}]}])"));
    const QString cut = QString(kShownChars, QLatin1Char('n')) + QChar(0x2026);
    EXPECT_EQ(gui->group_cb->list(), QStringList({cut}));
    open_structure_page();
    EXPECT_EQ(tree_rows(gui->tree),
              QStringList({"📂 [" + cut + "]", "  📁 [C]", "    📂 " + cut}));

    QWidget* dialog = open_dialog("s_0_0_0");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(entry(dialog, "name_ent")->text(), cut);
    save(dialog);
    EXPECT_EQ(dir.read("data.js"),
              data_file_for(R"([{"group": ")" + huge + R"(", "categories": [
        {"name": "C", "subcategories": [{"name": ")" + huge + R"(", "channels": []}]}]}])"));

    test::click_row(gui->tree, "g_0");
    boxes.answers = {false};
    press("🗑️ Verwijderen");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              QStringLiteral("Weet je zeker dat je '📂 [") + cut + "]' wilt verwijderen?");
}

} // namespace
} // namespace orbelin::ui
