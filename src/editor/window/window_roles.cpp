#include "window_roles.h"

#include <QAccessible>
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

const char* const kAlert = "orbelin_alert";

QAccessibleInterface* alert_interface(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property(kAlert).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
}

} // namespace

void install_window_roles()
{
    QAccessible::installFactory(window_interface);
}

void present_as_alert(QWidget* widget)
{
    static const bool installed = (QAccessible::installFactory(alert_interface), true);
    (void)installed;
    widget->setProperty(kAlert, true);
}

void announce_alert(QWidget* widget)
{
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace orbelin::ui
