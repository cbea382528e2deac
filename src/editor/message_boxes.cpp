/*
 * Shows the editor's modal boxes, all through show(), which hands the box to an installed handler
 * or else calls Qt's ready-made box of that kind. The handler sits in one static shared by the
 * whole file. An answer reaches the caller only for a question.
 */
#include "message_boxes.h"

#include "app_setup.h"

#include <QMessageBox>

namespace orbelin::ui {

namespace {

BoxHandler& handler()
{
    static BoxHandler instance;
    return instance;
}

bool show(BoxKind kind, QWidget* parent, const QString& title, const QString& text)
{
    // An empty std::function counts as false, so without a handler the real box follows.
    if (handler())
        return handler()(ShownBox{kind, title, text, parent});
    load_qt_translations(); // the buttons' Dutch texts; a box at start-up comes before the window
    switch (kind) {
    case BoxKind::Error:
        QMessageBox::critical(parent, title, text);
        return false;
    case BoxKind::Warning:
        QMessageBox::warning(parent, title, text);
        return false;
    case BoxKind::Information:
        QMessageBox::information(parent, title, text);
        return false;
    case BoxKind::Question:
        // Escape counts as No here, so dismissing the question gives false.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    return false;
}

} // namespace

void show_error(QWidget* parent, const QString& title, const QString& text)
{
    show(BoxKind::Error, parent, title, text);
}

void show_warning(QWidget* parent, const QString& title, const QString& text)
{
    show(BoxKind::Warning, parent, title, text);
}

void show_information(QWidget* parent, const QString& title, const QString& text)
{
    show(BoxKind::Information, parent, title, text);
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text)
{
    return show(BoxKind::Question, parent, title, text);
}

void set_box_handler(BoxHandler h)
{
    handler() = std::move(h);
}

} // namespace orbelin::ui
