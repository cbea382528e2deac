// The editor's command line, `orbelin [--laatste | --kies] [BESTAND]`, read with
// QCommandLineParser before the QApplication exists, so that --help, --version and a wrong call
// need no display.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace orbelin::ui {

struct CommandLine {
    enum class Action {
        Start,     // open the editor on `file`
        Print,     // print `text` on standard output and end with 0 (--help, --version)
        WrongCall, // print `text` on standard error and end with 2
    };
    Action action = Action::Start;
    // The BESTAND given, kept as typed: the editor's messages name it so; none when the
    // editor is to open data.js in the working directory.
    std::optional<std::string> file;
    // Where the file comes from without BESTAND: data.js in the working directory, or, as the
    // desktop's menu starts the editor, the file edited last (--laatste) or one the user picks
    // (--kies). Under either option the file opened is remembered as the one edited last.
    enum class Choice { WorkingFolder, Last, Ask };
    Choice choice = Choice::WorkingFolder;
    QString text;
};

// `arguments` as QCoreApplication::arguments() gives them, the program's name first. Needs a
// QCoreApplication with Qt's Dutch texts installed, for the parser's own words.
CommandLine read_command_line(const QStringList& arguments);

} // namespace orbelin::ui
