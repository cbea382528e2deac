#include "app_setup.h"
#include "command_line.h"
#include "dashboard_gui.h"
#include "fonts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWidget>

#include <cstdio>
#include <thread>

namespace {

void set_window_icon()
{
    // The PNGs that the build drew from the installed SVG, one per size, embedded in the program
    // (a Qt without its SVG plugin reads them all the same).
    QIcon icon;
    QDirIterator pngs(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (pngs.hasNext())
        icon.addFile(pngs.next());
    QApplication::setWindowIcon(icon);
}

} // namespace

int main(int argc, char* argv[])
{
    using orbelin::ui::CommandLine;
    std::thread font_configuration(orbelin::ui::load_font_configuration);
    CommandLine line;
    {
        // A QApplication needs a display as soon as it exists; --help, --version and a wrong
        // call must not, so the command line is read under a plain QCoreApplication first.
        QCoreApplication reader(argc, argv);
        orbelin::ui::prepare_core_application(reader);
        line = orbelin::ui::read_command_line(QCoreApplication::arguments());
        if (line.action != CommandLine::Action::Start) {
            // The parser's own words ("Gebruik:", "Opties:") in Dutch; a start needs none.
            orbelin::ui::load_qt_translations();
            line = orbelin::ui::read_command_line(QCoreApplication::arguments());
        }
    }
    if (line.action != CommandLine::Action::Start) {
        font_configuration.join();
        const bool wrong = line.action == CommandLine::Action::WrongCall;
        std::fputs(line.text.toLocal8Bit().constData(), wrong ? stderr : stdout);
        return wrong ? 2 : 0;
    }

    QApplication application(argc, argv);
    font_configuration.join();
    orbelin::ui::prepare_application(application);
    QWidget root;
    orbelin::ui::DashboardGUI app(&root, line.file);
    // What the first picture does not show comes after it.
    orbelin::ui::after_first_frame(&root, [] {
        set_window_icon();
        orbelin::ui::load_qt_translations();
    });
    root.show();
    return application.exec();
}
