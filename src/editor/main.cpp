#include "app_setup.h"
#include "argument_bytes.h"
#include "command_line.h"
#include "dashboard_gui.h"
#include "emoji_glyphs.h"
#include "fonts.h"
#include "read_ahead.h"
#include "side_work.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWidget>

#include <cstdio>

namespace {

// The command line as QCoreApplication::arguments() gives it.
QStringList arguments_of(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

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
    orbelin::ui::SideWork font_configuration(orbelin::ui::load_font_configuration);
    // A start needs no application object to read its command line: the QApplication comes
    // after. --help, --version and a wrong call are read again under a QCoreApplication, which
    // needs no display, with Qt's Dutch words for the parser's own texts.
    CommandLine line = orbelin::ui::read_command_line(arguments_of(argc, argv));
    if (line.action != CommandLine::Action::Start) {
        QCoreApplication reader(argc, argv);
        orbelin::ui::prepare_core_application();
        orbelin::ui::load_qt_translations();
        line = orbelin::ui::read_command_line(QCoreApplication::arguments());
        font_configuration.join();
        const bool wrong = line.action == CommandLine::Action::WrongCall;
        std::fputs(line.text.toLocal8Bit().constData(), wrong ? stderr : stdout);
        return wrong ? 2 : 0;
    }

    if (line.file)
        line.file = orbelin::ui::argument_bytes(argc, argv, *line.file);
    // The data file is read while Qt starts.
    orbelin::ui::ReadAhead read_ahead(line.file);
    QApplication application(argc, argv);
    font_configuration.join();
    // The symbols of the first picture (the tabs, the add button), drawn while it is built.
    orbelin::ui::SideWork emoji = orbelin::ui::draw_emoji_on_thread({QStringLiteral("➕"), QStringLiteral("⚙️")});
    orbelin::ui::prepare_application();
    QWidget root;
    using Gui = orbelin::ui::DashboardGUI;
    Gui app(&root, line.file, Gui::StructurePage::Later, &read_ahead);
    // What the first picture does not show comes after it.
    orbelin::ui::after_first_frame(&root, [&app] {
        set_window_icon();
        orbelin::ui::load_qt_translations();
        app.create_manage_widgets();
    });
    root.show();
    const int status = application.exec();
    emoji.join();
    return status;
}
