// Shared pieces of the GUI tests: a working folder of their own, and boxes answered by script.
#pragma once

#include "dashboard_gui.h"
#include "message_boxes.h"

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QTreeView;

namespace orbelin::test {

// The family that the editor names for its own text: Helvetica; on Windows, which has none,
// Arial. And the face it comes out as: on Linux fontconfig's Nimbus Sans; on Windows Arial
// itself, under wine Liberation Sans, of the same widths, which the tests' harness puts in
// its place.
#ifdef Q_OS_WIN
inline const QString kTextFamily = QStringLiteral("Arial");
inline const QStringList kTextFaces = {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
#else
inline const QString kTextFamily = QStringLiteral("Helvetica");
inline const QStringList kTextFaces = {QStringLiteral("Nimbus Sans")};
#endif
inline bool is_text_face(const QString& resolved_family)
{
    for (const QString& face : kTextFaces)
        if (resolved_family.startsWith(face))
            return true;
    return false;
}

// Set by the Windows build's tests, which run under wine: wine has no colour emoji font (on
// Windows, Segoe UI Emoji), so symbols are drawn in outline or not at all there.
inline bool without_colour_emoji()
{
    return qEnvironmentVariableIsSet("ORBELIN_TEST_NO_COLOUR_EMOJI");
}

// A fresh temporary folder made the current working directory for the test's life.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    std::string path(const std::string& name = {}) const;
    // The path as the editor's messages show it (on Windows with "\\").
    QString shown_path(const std::string& name) const;
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const; // empty when missing
    bool exists(const std::string& name) const;

private:
    QTemporaryDir dir_;
    std::string previous_;
};

// Records every box instead of showing it; questions take the queued answers in turn
// (no when none is left). `on_box` runs at each box, while it would be open.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<ui::ShownBox> boxes;
    std::deque<bool> answers;
    std::function<void(const ui::ShownBox&)> on_box;
};

// The structure page: its tree, its buttons and the file behind it.

// The file as the editor writes the dashboard given as compact JSON.
std::string data_file_for(const std::string& json);
// Every row of the tree depth first, indented two spaces a level.
QStringList tree_rows(const QTreeView* tree);
QModelIndex find_row(const QTreeView* tree, const QString& path_code);
// Selects a row as a user does: scrolled into view and clicked.
void click_row(QTreeView* tree, const QString& path_code);
QString selected_code(const QTreeView* tree); // empty when no row is selected
QPushButton* find_button(const QWidget* parent, const QString& text);

// In a real X server: runs xdotool with `args`, true when it succeeded.
bool xdotool(const QStringList& args);
// Gives `window` the keyboard, as a window manager would on showing it, and waits until the X
// server sends keys to it and Qt counts it as the active window.
bool give_keyboard(QWidget* window);

// An editor over data.js in a fresh folder, with boxes recorded, its window shown and active.
class EditorTest : public ::testing::Test {
protected:
    void start(const std::string& file);
    // Shows the structure page, as a user's click on its tab does.
    void open_structure_page();
    void press(const QString& button_text);

    WorkDir dir;
    BoxRecorder boxes;
    QWidget root;
    std::unique_ptr<ui::DashboardGUI> gui;
};

} // namespace orbelin::test

// Readable QStrings and QStringLists in failure messages.
#include <QStringList>
#include <ostream>
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[';
    for (const QString& text : texts)
        *out << '"' << text.toStdString() << "\" ";
    *out << ']';
}
