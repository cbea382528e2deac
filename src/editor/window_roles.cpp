#include "window_roles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace orbelin::ui {

namespace {

// Qt asks the factories for each class of an object, the most derived first, so only plain
// QWidget windows reach this one; Qt's own widgets keep their roles.
QAccessibleInterface* window_interface(const QString& class_name, QObject* object)
{
    if (class_name != QLatin1String("QWidget") || !object || !object->isWidgetType())
        return nullptr;
    auto* window = static_cast<QWidget*>(object);
    if (!window->isWindow())
        return nullptr;
    // The accessible name of a window is its title.
    return new QAccessibleWidget(window, window->windowType() == Qt::Dialog
                                     ? QAccessible::Dialog
                                     : QAccessible::Window);
}

} // namespace

void install_window_roles()
{
    QAccessible::installFactory(window_interface);
}

} // namespace orbelin::ui
