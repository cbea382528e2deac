// Shows a message of the data layer in the modal box of its kind.
#pragma once

#include "message.h"

class QWidget;

namespace orbelin::ui {

void show_data_message(QWidget* parent, const Message& message);

} // namespace orbelin::ui
