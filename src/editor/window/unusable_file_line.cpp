/*
 * Keeps one text and shows it in a label on each page: make_line gives a new label the present
 * text, and show passes a changed text on to the labels that still exist, so the two may be called
 * in either order.
 */
#include "unusable_file_line.h"

#include "window_roles.h"

#include <QLabel>

namespace orbelin::ui {

namespace {

void set_text(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setAccessibleName(text);
    line->setVisible(!text.isEmpty());
}

} // namespace

QLabel* UnusableFileLine::make_line(QWidget* page)
{
    auto* line = new QLabel(page);
    line->setObjectName(QStringLiteral("unusable_file_line"));
    present_as_alert(line);
    line->setWordWrap(true);
    line->setTextFormat(Qt::PlainText);
    line->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #fef2f2; color: #991b1b; border: 1px solid #fca5a5;"
        " padding: 4px 6px; margin-bottom: 8px; }"));
    set_text(line, text_);
    lines_.emplace_back(line);
    return line;
}

void UnusableFileLine::show(const std::string& text)
{
    const QString said = QString::fromStdString(text);
    // The same text again ends here, so a repeated read with the same outcome is not announced
    // twice.
    if (said == text_)
        return;
    text_ = said;
    for (const QPointer<QLabel>& line : lines_)
        if (line) {
            set_text(line, text_);
            // A label on a page that is not shown gets the text without an announcement.
            if (!text_.isEmpty() && line->isVisible())
                announce_alert(line);
        }
}

} // namespace orbelin::ui
