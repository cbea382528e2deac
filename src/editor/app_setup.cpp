#include "app_setup.h"

#include "emoji_text_style.h"
#include "fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orbelin::ui {

void prepare_application(QApplication& app)
{
    QApplication::setStyle(new EmojiTextStyle);

    // Message box buttons ("Ja", "Nee", "OK") come from Qt's own translations.
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // Themed widgets keep the default family and take colour emoji for the symbols that it
    // lacks.
    QApplication::setFont(with_emoji(QApplication::font()));
}

} // namespace orbelin::ui
