#include "app_setup.h"

#include "emoji_text_style.h"
#include "fonts.h"
#include "orbelin_version.h"
#include "window_roles.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orbelin::ui {

void prepare_core_application(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("orbelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBELIN_VERSION));

    // Message box buttons ("Ja", "Nee", "OK") come from Qt's own translations.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void prepare_application(QApplication& app)
{
    prepare_core_application(app);
    QApplication::setStyle(new EmojiTextStyle);
    install_window_roles();

    // The desktop shell matches the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORBELIN_APP_ID));

    // Themed widgets keep the default family and take colour emoji for the symbols that it
    // lacks.
    QApplication::setFont(with_emoji(QApplication::font()));
}

} // namespace orbelin::ui
