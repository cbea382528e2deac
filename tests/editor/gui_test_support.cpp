#include "gui_test_support.h"

#include "dashboard_gui.h"
#include "data_file.h"
#include "json_reader.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orbelin::test {

WorkDir::WorkDir() : previous_(std::filesystem::current_path().string())
{
    std::filesystem::current_path(dir_.path().toStdString());
}

WorkDir::~WorkDir()
{
    // The body runs before the members are destroyed, so the process has left the directory by the
    // time dir_ goes.
    std::filesystem::current_path(previous_);
}

std::string WorkDir::path(const std::string& name) const
{
    std::string base = dir_.path().toStdString();
    // An empty name gives the directory itself, without a slash at the end.
    return name.empty() ? base : base + "/" + name;
}

QString WorkDir::shown_path(const std::string& name) const
{
    return QDir::toNativeSeparators(QString::fromStdString(path(name)));
}

void WorkDir::write(const std::string& name, const std::string& bytes) const
{
    // Binary mode keeps line ends as given, and the temporary stream is closed at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string WorkDir::read(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string; exists() tells the two apart.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WorkDir::exists(const std::string& name) const
{
    return std::filesystem::exists(path(name));
}

BoxRecorder::BoxRecorder()
{
    ui::set_box_handler([this](const ui::ShownBox& box) {
        boxes.push_back(box);
        // This runs before an answer is taken, so a test can still queue the answer to this very
        // box.
        if (on_box)
            on_box(box);
        // Only a question uses up an answer; another box, or a question with none queued, gets
        // false.
        if (box.kind != ui::BoxKind::Question || answers.empty())
            return false;
        bool answer = answers.front();
        answers.pop_front();
        return answer;
    });
}

BoxRecorder::~BoxRecorder()
{
    ui::set_box_handler({});
}

std::string data_file_for(const std::string& json)
{
    json::ParseResult parsed = json::parse_copy(json);
    EXPECT_FALSE(parsed.error) << parsed.error->description;
    // Rendering with render_data_file() lets tests compare whole files byte for byte.
    return render_data_file(Dashboard(std::move(parsed.doc)));
}

namespace {

void list_rows(const QAbstractItemModel* model, const QModelIndex& parent, int depth,
               QStringList& rows)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex row = model->index(r, 0, parent);
        rows << QString(depth * 2, QLatin1Char(' ')) + row.data().toString();
        list_rows(model, row, depth + 1, rows);
    }
}

// Looks at a row before its children and stops at the first match; an invalid index means there is
// none.
QModelIndex search(const QAbstractItemModel* model, const QModelIndex& parent,
                   const QString& code)
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex row = model->index(r, 0, parent);
        if (row.data(ui::PathCodeRole).toString() == code)
            return row;
        if (QModelIndex found = search(model, row, code); found.isValid())
            return found;
    }
    return {};
}

} // namespace

QStringList tree_rows(const QTreeView* tree)
{
    QStringList rows;
    list_rows(tree->model(), {}, 0, rows);
    return rows;
}

QModelIndex find_row(const QTreeView* tree, const QString& path_code)
{
    return search(tree->model(), {}, path_code);
}

void click_row(QTreeView* tree, const QString& path_code)
{
    const QModelIndex row = find_row(tree, path_code);
    ASSERT_TRUE(row.isValid()) << path_code.toStdString();
    // A row outside the visible part has a rectangle outside the viewport, and the click would
    // miss it.
    tree->scrollTo(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
    ASSERT_EQ(selected_code(tree), path_code);
}

QString selected_code(const QTreeView* tree)
{
    const QModelIndexList rows = tree->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.first().data(ui::PathCodeRole).toString();
}

QPushButton* find_button(const QWidget* parent, const QString& text)
{
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
            return button;
    return nullptr;
}

void EditorTest::start(const std::string& file)
{
    dir.write("data.js", file);
    gui = std::make_unique<ui::DashboardGUI>(&root);
    root.show();
    root.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
}

void EditorTest::open_structure_page()
{
    QTabBar* tabs = gui->notebook->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(gui->notebook->currentIndex(), 1);
}

void EditorTest::press(const QString& button_text)
{
    QPushButton* button = find_button(gui->tab_manage, button_text);
    ASSERT_NE(button, nullptr) << button_text.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

bool xdotool(const QStringList& args)
{
    // execute() waits for the program to end; one that could not start gives a negative number, so
    // that counts as failure too.
    return QProcess::execute("xdotool", args) == 0;
}

bool give_keyboard(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitFor(
        [window] {
            QProcess focus;
            focus.start("xdotool", {"getwindowfocus"});
            focus.waitForFinished(5000);
            // The X server and Qt each have to agree, since Qt may learn of the focus later. If
            // xdotool fails, its empty output becomes 0, which matches no window.
            return focus.readAllStandardOutput().trimmed().toULongLong() == window->winId()
                && QApplication::activeWindow() == window;
        },
        5000);
}

} // namespace orbelin::test
