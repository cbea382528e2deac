/*
 * Turns a message of the data layer into a modal box: its UTF-8 title and text become Qt strings,
 * and its kind picks the function that shows them.
 */
#include "data_message_box.h"

#include "message_boxes.h"

#include <QString>

namespace orbelin::ui {

void show_data_message(QWidget* parent, const Message& message)
{
    const QString title = QString::fromStdString(message.title);
    const QString text = QString::fromStdString(message.text);
    // A kind without a case here shows no box.
    switch (message.kind) {
    case Message::Kind::Error:
        show_error(parent, title, text);
        break;
    case Message::Kind::Warning:
        show_warning(parent, title, text);
        break;
    case Message::Kind::Information:
        show_information(parent, title, text);
        break;
    }
}

} // namespace orbelin::ui
