#include "app_setup.h"

#include "emoji_text_style.h"
#include "fonts.h"
#include "orbelin_version.h"
#include "window_roles.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

namespace orbelin::ui {

void prepare_core_application()
{
    QCoreApplication::setApplicationName(QStringLiteral("orbelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORBELIN_VERSION));
    QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
}

void prepare_application()
{
    prepare_core_application();
    QApplication::setStyle(new EmojiTextStyle);
    install_window_roles();

    // The desktop shell matches the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ORBELIN_APP_ID));

    // Themed widgets keep the default family and take colour emoji for the symbols that it
    // lacks.
    QApplication::setFont(with_emoji(QApplication::font()));
}

void load_qt_translations()
{
    // One translator per application object: main reads its command line under one of its own.
    static QPointer<QTranslator> loaded;
    if (loaded || !QCoreApplication::instance())
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    loaded = translator;
}

namespace {

// Watches a window for its first paint. The paint happens while Qt draws the window's picture;
// a zero timer started then runs once the picture is drawn, and the work waits until the
// display has taken it (Qt would send it only once the application is idle).
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget* window, std::function<void()> work)
        : QObject(window), work_(std::move(work))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), [work = std::move(work_)] {
                QGuiApplication::sync();
                work();
            });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> work_;
};

} // namespace

void after_first_frame(QWidget* window, std::function<void()> work)
{
    new FirstFrame(window, std::move(work));
}

} // namespace orbelin::ui
