#include "app_setup.h"

#include "fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

namespace orbelin::ui {

void prepare_application(QApplication& app)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Message box buttons ("Ja", "Nee", "OK") come from Qt's own translations.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // Themed widgets keep the default family but fall back to colour emoji, so that symbols
    // with a text-style default (such as U+2699 U+FE0F) render in colour.
    QApplication::setFont(with_emoji(QApplication::font()));
}

} // namespace orbelin::ui
