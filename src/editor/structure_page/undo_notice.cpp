#include "undo_notice.h"

#include "window_roles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace orbelin::ui {

namespace {

// Long enough to read a line and reach for the button.
constexpr int kShownMs = 8000;

} // namespace

UndoNotice::UndoNotice(QTreeView* tree, std::function<void()> undo)
    : QFrame(tree->parentWidget()), tree_(tree)
{
    setObjectName(QStringLiteral("undo_notice"));
    present_as_alert(this);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 4, 4);
    text_ = new QLabel(this);
    text_->setTextFormat(Qt::PlainText);
    button_ = new QPushButton(QStringLiteral("Ongedaan maken"), this);
    button_->setAccessibleName(button_->text());
    // Reached with Tab, never given the keyboard by a click or by showing.
    button_->setFocusPolicy(Qt::TabFocus);
    row->addWidget(text_);
    row->addWidget(button_);
    hide();

    shown_.setSingleShot(true);
    shown_.setInterval(kShownMs);
    connect(&shown_, &QTimer::timeout, this, [this] {
        // While its button has the keyboard, the notice stays until the keyboard moves on.
        if (button_->hasFocus())
            shown_.start();
        else
            hide();
    });
    connect(button_, &QPushButton::clicked, this, [this, undo = std::move(undo)] {
        hide();
        undo();
    });
    tree_->installEventFilter(this);
}

void UndoNotice::show_text(const QString& text)
{
    text_->setText(text);
    setAccessibleName(text);
    show();
    raise();
    place();
    shown_.start();
    announce_alert(this);
}

bool UndoNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tree_ && event->type() == QEvent::Resize && isVisible())
        place();
    return false;
}

void UndoNotice::place()
{
    adjustSize();
    const QRect rows(tree_->mapTo(parentWidget(), tree_->viewport()->geometry().topLeft()),
                     tree_->viewport()->size());
    resize(std::min(width(), rows.width() - 8), height());
    move(rows.left() + 4, std::max(rows.top(), rows.bottom() - height() - 4));
}

} // namespace orbelin::ui
