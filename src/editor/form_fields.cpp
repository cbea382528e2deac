#include "form_fields.h"

#include "picker_combo.h"
#include "text_trim.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <limits>

namespace orbelin::ui {

namespace {

// The room that a line edit needs around its text besides the style's frame.
int line_edit_margins(const QLineEdit* edit)
{
    const int qt_horizontal_margin = 2; // QLineEdit's fixed space between frame and text
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    return 2 * qt_horizontal_margin + text.left() + text.right() + contents.left()
        + contents.right();
}

class BeginningShower : public QObject {
public:
    explicit BeginningShower(QLineEdit* entry) : QObject(entry), entry_(entry)
    {
        entry->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == entry_ && event->type() == QEvent::FocusOut) {
            // Not while a list or another window has the focus only for a while: the user
            // comes back to the place where they were typing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                entry_->setCursorPosition(0);
        }
        return false;
    }

private:
    QLineEdit* entry_;
};

} // namespace

int width_in_chars(const QFont& font, int chars)
{
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

void set_width_in_chars(QLineEdit* entry, int chars)
{
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QSize text(width_in_chars(entry->font(), chars) + line_edit_margins(entry),
                     QFontMetrics(entry->font()).height());
    entry->setFixedWidth(
        entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, entry).width());
}

void set_width_in_chars(PickerComboBox* picker, int chars)
{
    // What the style puts around the edit field: frame, arrow button, margins.
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.rect = QRect(0, 0, 1000, picker->sizeHint().height());
    const QRect field = picker->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxEditField, picker);
    const int around = option.rect.width() - field.width();
    picker->setFixedWidth(width_in_chars(picker->font(), chars)
                          + line_edit_margins(picker->lineEdit()) + around);
}

void lift_length_limit(QLineEdit* entry)
{
    entry->setMaxLength(std::numeric_limits<int>::max());
}

void show_beginning_when_left(QLineEdit* entry)
{
    new BeginningShower(entry);
}

std::string trimmed(const QString& text)
{
    return std::string(trim_text(text.toStdString()));
}

} // namespace orbelin::ui
