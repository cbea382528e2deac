// Every modal box of the editor goes through these functions, so that tests can answer boxes
// and check their kind, title and text. In the running program they are Qt's standard message
// boxes with the standard icon of their kind.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orbelin::ui {

enum class BoxKind { Error, Warning, Information, Question };

struct ShownBox {
    BoxKind kind;
    QString title;
    QString text;
    QWidget* parent;
    QString detail = {}; // the box's second text, below the first; empty when none
};

void show_error(QWidget* parent, const QString& title, const QString& text);
void show_warning(QWidget* parent, const QString& title, const QString& text);
void show_information(QWidget* parent, const QString& title, const QString& text);
// Which answer Enter gives to a question.
enum class EnterAnswers { Yes, No };
// A yes/no question; true only when the answer is yes. `detail`, when given, stands below
// `text` as the box's second text.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                EnterAnswers enter = EnterAnswers::Yes, const QString& detail = {});

// Tests: while set, boxes are not shown; the handler gets each box in turn and returns the
// answer (used by questions only). An empty handler restores the real boxes.
using BoxHandler = std::function<bool(const ShownBox&)>;
void set_box_handler(BoxHandler handler);

} // namespace orbelin::ui
