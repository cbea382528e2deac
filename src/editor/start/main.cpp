#include "app_setup.h"
#include "argument_bytes.h"
#include "command_line.h"
#include "console.h"
#include "dashboard_gui.h"
#include "display_check.h"
#include "emoji_glyphs.h"
#include "file_choice.h"
#include "fonts.h"
#include "read_ahead.h"
#include "side_thread.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QIcon>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace {

// The console's bytes: on Windows UTF-8 (prepare_standard_streams makes the console show it), elsewhere
// the locale's.
QByteArray console_bytes(const QString& text)
{
#ifdef Q_OS_WIN
    return text.toUtf8();
#else
    return text.toLocal8Bit();
#endif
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
    orbelin::platform::prepare_standard_streams(); // before any file is opened
    orbelin::platform::SideThread font_configuration(orbelin::ui::load_font_configuration);
    // A start needs no application object to read its command line: the QApplication comes
    // after. --help, --version and a wrong call are read again under a QCoreApplication, which
    // needs no display, with Qt's Dutch words for the parser's own texts.
    CommandLine line = orbelin::ui::read_command_line(orbelin::ui::argument_texts(argc, argv));
    if (line.action != CommandLine::Action::Start) {
        QCoreApplication reader(argc, argv);
        orbelin::ui::prepare_core_application();
        orbelin::ui::load_qt_translations();
        line = orbelin::ui::read_command_line(QCoreApplication::arguments());
        font_configuration.join();
        const bool wrong = line.action == CommandLine::Action::WrongCall;
        std::fputs(console_bytes(line.text).constData(), wrong ? stderr : stdout);
        return wrong ? 2 : 0;
    }

    if (!orbelin::ui::display_named()) {
        font_configuration.join();
        std::fputs("orbelin: geen beeldscherm gevonden; is DISPLAY of WAYLAND_DISPLAY gezet?\n",
                   stderr);
        return 1;
    }

    if (line.file)
        line.file = orbelin::ui::argument_bytes(argc, argv, *line.file);
    // From the desktop's menu: the file edited last, when there is one.
    using Choice = CommandLine::Choice;
    if (line.choice == Choice::Last && !line.file) {
        if (std::optional<QString> last = orbelin::ui::last_file())
            line.file = orbelin::ui::path_bytes(*last);
    }
    // The data file is read while Qt starts, unless the user is yet to pick it.
    std::optional<orbelin::ui::ReadAhead> read_ahead;
    if (line.file || line.choice == Choice::WorkingFolder)
        read_ahead.emplace(line.file);
    QApplication application(argc, argv);
    font_configuration.join();
    // The symbols of the first picture (the tabs, the add button), drawn while it is built.
    orbelin::platform::SideThread emoji = orbelin::ui::draw_emoji_on_thread({QStringLiteral("➕"), QStringLiteral("⚙️")});
    orbelin::ui::prepare_application();
    if (line.choice != Choice::WorkingFolder) {
        if (!line.file) {
            orbelin::ui::load_qt_translations(); // the chooser's own words
            set_window_icon();
            std::optional<QString> chosen = orbelin::ui::ask_for_data_file();
            if (!chosen) {
                emoji.join();
                return 0; // cancelled: nothing is opened, written or remembered
            }
            line.file = orbelin::ui::path_bytes(*chosen);
        }
        orbelin::ui::remember_last_file(orbelin::ui::path_text(*line.file));
    }
    QWidget root;
    using Gui = orbelin::ui::DashboardGUI;
    Gui app(&root, line.file, Gui::StructurePage::Later, read_ahead ? &*read_ahead : nullptr);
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
