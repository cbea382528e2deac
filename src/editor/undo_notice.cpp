#include "undo_notice.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

// Screen readers speak an alert as it appears, without the keyboard going there.
class AlertAccessible : public QAccessibleWidget {
public:
    explicit AlertAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
};

QAccessibleInterface* alert_factory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == QLatin1String("undo_notice"))
        return new AlertAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

UndoNotice::UndoNotice(QTreeView* tree, std::function<void()> undo)
    : QFrame(tree->parentWidget()), tree_(tree)
{
    static const bool installed = (QAccessible::installFactory(alert_factory), true);
    (void)installed;
    setObjectName(QStringLiteral("undo_notice"));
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
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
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
