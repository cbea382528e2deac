#include "form_fields.h"

#include "picker_combo.h"
#include "text_trim.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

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

} // namespace

void set_width_in_chars(QLineEdit* entry, int chars)
{
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry);
    const QFontMetrics metrics(entry->font());
    const QSize text(metrics.averageCharWidth() * chars + line_edit_margins(entry),
                     metrics.height());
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
    const QFontMetrics metrics(picker->font());
    picker->setFixedWidth(metrics.averageCharWidth() * chars
                          + line_edit_margins(picker->lineEdit()) + around);
}

std::string trimmed(const QString& text)
{
    return std::string(trim_text(text.toStdString()));
}

} // namespace orbelin::ui
