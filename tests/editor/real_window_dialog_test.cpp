// The editor in a real X server: the edit dialog is bound to the main window as a transient
// window (read back with xprop, as a window manager reads it), and a box at start-up stands
// where the main window will. Screenshots of both pages and both forms of the dialog are kept
// in $ORBELIN_SCREENSHOTS when it is set.
#include "dashboard_gui.h"
#include "gui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace orbelin::ui {
namespace {

using test::data_file_for;

const std::string kFixture = data_file_for(R"([
{"group": "Beeld", "categories": [
  {"name": "Fotografie", "subcategories": [
    {"name": "Camera's", "channels": [
      {"name": "Lichtmeters", "desc": "Alles over licht en belichting",
       "url": "https://www.youtube.com/@lichtmeters-en-belichting"},
      {"name": "Telelens", "desc": "Verre dingen dichtbij", "url": "https://www.youtube.com/@tele"}]}]},
  {"name": "Reacties", "subcategories": [{"name": "Films", "channels": []}]}]},
{"group": "Muziek", "categories": [{"name": "Zang", "subcategories": [
  {"name": "Vocal Coaches", "channels": [{"name": "🔭 Sterrenkijkers", "desc": "", "url": "u"}]}]}]}
])");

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

TEST_F(RealWindow, EditDialogIsTransientForTheMainWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    start(kFixture);
    EXPECT_EQ(root.logicalDpiY(), 96);
    shoot(&root, "add_page");
    open_structure_page();
    shoot(&root, "structure_page");

    for (const char* code : {"ch_0_0_0_0", "g_0"}) {
        SCOPED_TRACE(code);
        QWidget* dialog = open_dialog(code);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(transient_for(dialog), root.winId());
        EXPECT_EQ(dialog->size(), QSize(450, 300));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Item Bewerken"));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        shoot(dialog, code[0] == 'c' ? "edit_channel" : "edit_name");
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

} // namespace
} // namespace orbelin::ui
