#include "window_fit.h"

#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

namespace orbelin::ui {

namespace {

// The screen's free area less the window manager's frame around the window (known once the
// window has been shown; before that, none).
QSize room_on_screen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    return screen->availableGeometry().size() - frame;
}

QSize needed_size(QWidget* window)
{
    window->ensurePolished(); // style sheets take effect here, and change what widgets need
    return window->minimumSizeHint().boundedTo(room_on_screen(window));
}

// `designed`, grown to what the content needs, within the screen's free area.
QSize fitted_size(QWidget* window, QSize designed)
{
    return designed.expandedTo(needed_size(window)).boundedTo(room_on_screen(window));
}

void apply(QWidget* window, QSize designed, Resizing resizing, bool first)
{
    const QSize size = fitted_size(window, designed);
    if (resizing == Resizing::Fixed) {
        if (window->minimumSize() != size || window->maximumSize() != size)
            window->setFixedSize(size);
        return;
    }
    const QSize needed = needed_size(window);
    if (window->minimumSize() != needed)
        window->setMinimumSize(needed);
    if (first)
        window->resize(size);
    else if (window->size() != window->size().expandedTo(needed))
        window->resize(window->size().expandedTo(needed));
}

// Sizes the window again when its layout asks for other room (a font that changed, a screen of
// another density) and when it is shown again.
class Refitter : public QObject {
public:
    Refitter(QWidget* window, QSize designed, Resizing resizing)
        : QObject(window), window_(window), designed_(designed), resizing_(resizing)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            apply(window_, designed_, resizing_, false);
        return false;
    }

private:
    QWidget* window_;
    QSize designed_;
    Resizing resizing_;
};

class ScrollWhenShort : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override { return with_frame(widget()->minimumSizeHint()); }
    QSize sizeHint() const override { return with_frame(widget()->sizeHint()); }

private:
    QSize with_frame(QSize content) const
    {
        return content.expandedTo(widget()->minimumSize())
            + QSize(2 * frameWidth(), 2 * frameWidth());
    }
};

} // namespace

QScrollArea* scroll_when_short(QWidget* content, QWidget* parent)
{
    auto* area = new ScrollWhenShort(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // Tab goes from the widget before it straight to the content's first field; the area
    // still scrolls to the field that has the keyboard.
    area->setFocusPolicy(Qt::NoFocus);
    // The page shows through, as if the content stood on it.
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

void fit_to_content(QWidget* window, QSize designed, Resizing resizing)
{
    apply(window, designed, resizing, true);
    new Refitter(window, designed, resizing);
}

} // namespace orbelin::ui
