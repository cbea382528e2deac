/*
 * Turns the argument list into one result: a text to print, a wrong call with its message, or a
 * file to open. It prints nothing and does not end the program; the caller acts on the returned
 * action and text. Parse errors are tested first, then help, version and the number of files, and
 * the first that applies returns.
 */
#include "command_line.h"

#include "data_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace orbelin::ui {

namespace {

QString short_usage(const QString& problem)
{
    return QStringLiteral("orbelin: ") + problem
           + QStringLiteral("\nGebruik: orbelin [BESTAND]\n"
                            "Typ 'orbelin --help' voor meer uitleg.\n");
}

} // namespace

CommandLine read_command_line(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Orbelin bewerkt data.js, het gegevensbestand van een dashboard van YouTube-kanalen."));
    // Not Qt's addHelpOption: its --help-all lists Qt's own options (-platform, -style, ...),
    // which the QCoreApplication that reads this line does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Toont deze uitleg en stopt."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Toont het versienummer en stopt."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(
        QStringLiteral("BESTAND"),
        QStringLiteral("Het gegevensbestand om te bewerken; zonder BESTAND is dat data.js in "
                       "de huidige map. Bestaat het nog niet, dan maakt de eerste wijziging het "
                       "aan."),
        QStringLiteral("[BESTAND]"));

    CommandLine line;
    // parse, unlike process, neither prints nor exits: an unknown option gives false, with the
    // message in errorText. So "orbelin --help --foo" is a wrong call, not a request for help.
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::WrongCall;
        line.text = short_usage(parser.errorText());
        return line;
    }
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Print;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Print;
        // Name and version are the ones that prepare_core_application sets, so that has to run
        // first.
        line.text = QCoreApplication::applicationName() + QLatin1Char(' ')
                    + QCoreApplication::applicationVersion() + QLatin1Char('\n');
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // An empty argument still counts: orbelin "" gives size 1 with an empty name, which would
    // otherwise become the path. Two names, as in "orbelin a.js b.js", give size 2.
    if (files.size() > 1 || (files.size() == 1 && files.first().isEmpty())) {
        line.action = CommandLine::Action::WrongCall;
        line.text = short_usage(files.size() > 1
                                    ? QStringLiteral("te veel argumenten; Orbelin opent één BESTAND.")
                                    : QStringLiteral("BESTAND is leeg."));
        return line;
    }
    // The path is kept as given: the editor's messages name it as the user typed it.
    line.file = files.isEmpty() ? std::string(FILENAME) : files.first().toStdString();
    return line;
}

} // namespace orbelin::ui
