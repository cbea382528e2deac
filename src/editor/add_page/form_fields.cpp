/*
 * Turns widths given in characters into fixed pixel widths and trims typed text. Both
 * set_width_in_chars overloads start from width_in_chars and add line_edit_margins; the style then
 * supplies the frame, for a picker also the arrow button. The widths come from the font and style
 * at the time of the call, so a later change of either needs another call.
 */
#include "form_fields.h"

#include "picker_combo.h"
#include "text_trim.h"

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
    // The 1000 is only a trial width: what the edit field leaves of it is the style's share. A
    // field of 970 would give 30 around.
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

std::string trimmed(const QString& text)
{
    // The UTF-8 temporary lives until this statement ends, so the result is copied into its own
    // string here rather than kept as a view.
    return std::string(trim_text(text.toStdString()));
}

} // namespace orbelin::ui
