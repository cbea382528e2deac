/*
 * Shows one message on several pages: text_ holds the current text and lines_ the labels made so
 * far, so that labels made before and after a call of show() carry the same text.
 */
#include "unusable_file_line.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace orbelin::ui {

namespace {

const QString kObjectName = QStringLiteral("unusable_file_line");

// A screen reader takes the line for an alert, which it reads out when it appears without the
// keyboard going there.
QAccessibleInterface* alert_interface(const QString& class_name, QObject* object)
{
    // Qt asks the factory about other objects too; null leaves those to the other factories.
    if (class_name != QLatin1String("QLabel") || object->objectName() != kObjectName)
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

void set_text(QLabel* line, const QString& text)
{
    line->setText(text);
    line->setAccessibleName(text);
    // An empty text takes the line off the page.
    line->setVisible(!text.isEmpty());
}

} // namespace

QLabel* UnusableFileLine::make_line(QWidget* page)
{
    // Installed once, however many lines are made.
    static const bool installed = (QAccessible::installFactory(alert_interface), true);
    (void)installed;
    auto* line = new QLabel(page);
    // Set before set_text, because alert_interface knows the label by this name.
    line->setObjectName(kObjectName);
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
    text_ = QString::fromStdString(text);
    // A QPointer turns null when its label is deleted, for instance with its page; such entries
    // are passed over.
    for (const QPointer<QLabel>& line : lines_)
        if (line)
            set_text(line, text_);
}

} // namespace orbelin::ui
