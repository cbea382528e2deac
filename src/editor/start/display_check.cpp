#include "display_check.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace orbelin::ui {

namespace {

// Qt's window system plugins that connect to a display server: "xcb", and "wayland",
// "wayland-egl", "wayland-brcm" and the like. A name may carry options after ":". Without a
// name, Qt takes X11 or Wayland, except on Windows, whose own plugin needs no display named.
bool needs_display_server(const QString& platform)
{
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
#ifdef Q_OS_WIN
    constexpr bool kDefaultNeedsServer = false;
#else
    constexpr bool kDefaultNeedsServer = true;
#endif
    return (name.isEmpty() && kDefaultNeedsServer) || name == QLatin1String("xcb")
        || name.startsWith(QLatin1String("wayland"));
}

} // namespace

bool display_named()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    // QT_QPA_PLATFORM may list plugins to try in turn ("wayland;xcb").
    const QStringList platforms = qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'));
    for (const QString& platform : platforms)
        if (!needs_display_server(platform))
            return true;
    return false;
}

} // namespace orbelin::ui
