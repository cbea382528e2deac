/*
 * Shows the editor's modal boxes and returns the answer to a question. The public functions only
 * name a kind and pass their texts to show(), which asks an installed handler first and otherwise
 * runs a ScreenBoundBox. That box limits its own size as it opens. The handler is one static for
 * the whole file, so setting it affects each later box.
 */
#include "message_boxes.h"

#include "app_setup.h"

#include <QMessageBox>
#include <QScreen>

namespace orbelin::ui {

namespace {

BoxHandler& handler()
{
    // Built at the first call, so a handler can be set whatever the order of static
    // initialisation.
    static BoxHandler instance;
    return instance;
}

// A box sizes itself to its text when it shows, as large as a large font needs; this one then
// keeps within the screen's free area.
class ScreenBoundBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* shown_on = screen()) {
            // Width and height are limited separately: a box of 900x1400 on a free area of
            // 1920x1040 becomes 900x1040.
            const QSize bounded = size().boundedTo(shown_on->availableGeometry().size());
            if (bounded != size())
                setFixedSize(bounded);
        }
    }
};

QMessageBox::Icon icon_of(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::Critical;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Information:
        return QMessageBox::Information;
    case BoxKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

bool show(BoxKind kind, QWidget* parent, const QString& title, const QString& text,
          EnterAnswers enter = EnterAnswers::Yes, const QString& detail = {})
{
    // `enter` is not part of ShownBox, so a handler cannot see it.
    if (handler())
        return handler()(ShownBox{kind, title, text, parent, detail});
    load_qt_translations(); // the buttons' Dutch texts; a box at start-up comes before the window
    const bool question = kind == BoxKind::Question;
    ScreenBoundBox box(icon_of(kind), title, text,
                       question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    box.setInformativeText(detail);
    if (question)
        box.setDefaultButton(enter == EnterAnswers::No ? QMessageBox::No : QMessageBox::Yes);
    // An OK box ends with Ok and thus gives false; Escape on a question counts as No.
    return box.exec() == QMessageBox::Yes;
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

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, EnterAnswers enter,
                const QString& detail)
{
    return show(BoxKind::Question, parent, title, text, enter, detail);
}

void set_box_handler(BoxHandler h)
{
    handler() = std::move(h);
}

} // namespace orbelin::ui
