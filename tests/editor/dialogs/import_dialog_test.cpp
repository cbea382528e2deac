// The import from the window's other ways in and outs: a file dropped on an entry, a place left
// empty, closing the dialog, a file of no known kind; and the URL actions of a channel's menu.
#include "channel_url_actions.h"
#include "dashboard_gui.h"
#include "failing_writes.h"
#include "gui_test_support.h"
#include "picker_combo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace orbelin::ui {
namespace {

using test::data_file_for;

// The channel is stored as @een while lijst.txt names it @Een/videos, so finding it again depends
// on a comparison that ignores case and the tail of the path.
const std::string kJson = R"([{"group": "G", "categories": [{"name": "C", "subcategories": [
  {"name": "S", "channels": [{"name": "Een", "desc": "", "url": "https://www.youtube.com/@een"}]}]}]}])";

// What data.js must hold after lijst.txt goes into G › C › Nieuw: S is untouched, the new
// subcategory comes after it, and @twee has its handle for a name because a plain list of URLs
// gives no title.
const std::string kImported =
    "[{\"group\": \"G\", \"categories\": [{\"name\": \"C\", \"subcategories\": ["
    "{\"name\": \"S\", \"channels\": [{\"name\": \"Een\", \"desc\": \"\", \"url\": \"https://www.youtube.com/@een\"}]},"
    "{\"name\": \"Nieuw\", \"channels\": [{\"name\": \"@twee\", \"desc\": \"\", \"url\": \"https://www.youtube.com/@twee\"}]}]}]}]";

// Runs `act` on the first modal window that opens, from inside its own event loop.
void when_modal(std::function<void(QWidget*)> act)
{
    // Arm this before the call that opens the dialog: that call comes back only once the dialog is
    // closed, so the timer has to be running already. The timer repeats, so a window that is not
    // there at the first tick is met at a later one, and it serves one window before it goes.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(20);
}

class Import : public test::EditorTest {
protected:
    void SetUp() override
    {
        start(data_file_for(kJson));
        // Three kinds of line: a remark to skip, a channel the data already has in another
        // spelling, and a new one.
        dir.write("lijst.txt", "# kanalen\nhttps://www.youtube.com/@Een/videos\nhttps://www.youtube.com/@twee\n");
    }

    // Drops the file on `target` as a file manager's drag does.
    static void drop(QWidget* target, const std::string& path)
    {
        // The path travels both as a URL and as plain text. A text field takes dropped text by
        // itself, so the test can tell an import from an ordinary drop.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
        mime.setText(QString::fromStdString(path));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        // A real drag delivers no drop to a widget that refused the enter. The assertion leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(target, &dropped);
    }
};

TEST_F(Import, AFileDroppedOnAnEntryOpensTheImportAndClosingChangesNothing)
{
    const std::string before = dir.read("data.js");
    QStringList listed;
    when_modal([&](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        // Rejecting ends the dialog's event loop, which lets the drop below return with the list
        // filled in.
        static_cast<QDialog*>(modal)->reject();
    });
    drop(gui->url_entry, dir.path("lijst.txt"));
    // The remark line gives no row. The known channel shows the list's own spelling, @Een,
    // followed by the place where the data has it.
    EXPECT_EQ(listed, QStringList({"@Een — staat al in G › C › S", "@twee"}));
    EXPECT_EQ(gui->url_entry->text(), "") << "the entry did not take the drop as text";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), before);
}

TEST_F(Import, AnEmptyPickerIsNamedAndNothingIsImported)
{
    // The subcategory picker is left empty on purpose; it is the one the dialog has to name.
    gui->group_cb->set_text("G");
    gui->cat_cb->set_text("C");
    const std::string before = dir.read("data.js");
    QString said;
    bool can_import = true;
    when_modal([&](QWidget* modal) {
        said = modal->findChild<QLabel*>("import_place")->text();
        can_import = modal->findChild<QPushButton*>("import_button")->isEnabled();
        // Calling accept() goes past the disabled button, so the unchanged file below shows that
        // the import itself also stops without a full place, not just the button.
        static_cast<QDialog*>(modal)->accept();
    });
    gui->open_import(QString::fromStdString(dir.path("lijst.txt")));
    EXPECT_TRUE(said.contains("subcategorie")) << said.toStdString();
    EXPECT_FALSE(can_import);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dir.read("data.js"), before);
}

TEST_F(Import, AFailedSaveTakesTheWholeImportBackAndTheHintsKnowIt)
{
    const std::string before = dir.read("data.js");
    gui->group_cb->set_text("G");
    gui->cat_cb->set_text("C");
    gui->sub_cb->set_text("Nieuw");
    when_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    {
        // The limit lasts for this block only. It has to be lifted before the second import
        // further down, which must be able to write.
        test::FailingWrites failing;
        gui->open_import(QString::fromStdString(dir.path("lijst.txt")));
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Fout bij opslaan");
    EXPECT_EQ(dir.read("data.js"), before);
    // Memory holds what the file holds: the channel that was not saved is not known.
    gui->url_entry->setText("https://www.youtube.com/@twee");
    // isHidden() asks whether the line itself was hidden, whatever its parents show.
    EXPECT_TRUE(gui->url_hint->isHidden());
    gui->url_entry->setText("https://www.youtube.com/@een");
    // The channel that was in the file before is still found, so taking the import back did not
    // empty what the hints search.
    EXPECT_EQ(gui->url_hint->text(), "Staat al in G › C › S als 'Een'");

    // Again with room on disk: the one new channel, in one save.
    boxes.boxes.clear();
    // The first watcher removed itself after its one window, so the second dialog needs its own.
    when_modal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    gui->open_import(QString::fromStdString(dir.path("lijst.txt")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // One of the two listed channels counts: @Een was in the data already and is left out.
    EXPECT_EQ(boxes.boxes[0].text, "1 kanaal toegevoegd aan G › C › Nieuw in data.js.");
    EXPECT_EQ(dir.read("data.js"), data_file_for(kImported));
}

TEST_F(Import, AFileOfNoKnownKindIsRefusedWithTheKindsRead)
{
    dir.write("brief.txt", "Beste lezer,\nhier staat geen kanaal.\n");
    // No watcher is armed here: the refusal has to come as a message box, before any import dialog
    // opens.
    gui->open_import(QString::fromStdString(dir.path("brief.txt")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("brief.txt is geen kanalenlijst")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains("NewPipe"));
}

// Catches the URL that QDesktopServices hands to the browser.
class Browser : public QObject {
    Q_OBJECT
public slots:
    // QDesktopServices calls this by its name through the meta-object, so it has to stay a slot of
    // a Q_OBJECT class, and the .moc include at the end of the file has to stay with it.
    void open(const QUrl& url) { opened << url; }

public:
    QList<QUrl> opened;
};

TEST(ChannelUrlActions, OpenInTheBrowserAndCopy)
{
    Browser browser;
    QDesktopServices::setUrlHandler("https", &browser, "open");
    QMenu menu;
    add_channel_url_actions(&menu, "https://www.youtube.com/@Een");
    const QList<QAction*> actions = menu.actions();
    // The lines below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Openen in browser");
    EXPECT_EQ(actions[1]->text(), "URL kopiëren");
    actions[0]->trigger();
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl("https://www.youtube.com/@Een")}));
    actions[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://www.youtube.com/@Een");

    // A text that is no web address is copied, never handed to a program.
    QMenu other;
    add_channel_url_actions(&other, "geen adres");
    EXPECT_FALSE(other.actions()[0]->isEnabled());
    other.actions()[1]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "geen adres");
    // URL handlers are registered for the whole process, so this one is taken out before later
    // tests run.
    QDesktopServices::unsetUrlHandler("https");
}

} // namespace
} // namespace orbelin::ui

#include "import_dialog_test.moc"
