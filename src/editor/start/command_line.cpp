/*
 * Turns the argument list into a CommandLine: what to do, which file, where a file comes from
 * without one, and the text to print. read_command_line() parses first and then checks in a fixed
 * order, returning at the first case that settles the call: parse error, help, version, number of
 * files, options that clash. Only a call that passes them all keeps the action Start. It prints
 * nothing and does not end the program; main() does both from the result.
 */
#include "command_line.h"

#include "orbelin_version.h"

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

// The arguments that hold an unknown option, as the user typed them ("--bogus", "-x"; a value
// after "=" left out): Qt's own message names only the option, without its dashes. Each
// argument is read alone by a parser that knows the same options.
QStringList unknown_options_as_typed(const QStringList& arguments,
                                     const QList<QCommandLineOption>& options)
{
    // One entry per argument, not per option: "-xy" holds two unknown short options but is listed
    // once, as '-xy'.
    QStringList unknown;
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--"))
            break; // what follows is BESTAND, whatever it looks like
        // A fresh parser for each argument, so that the unknown names it reports can only come
        // from this one.
        QCommandLineParser alone;
        alone.addOptions(options);
        // The program's name goes first because parse() skips the first entry. The second test
        // leaves out arguments that fail for another reason, such as "--help=3", whose option is
        // known. From "--bogus=3" the part before "=" stays: '--bogus'.
        if (!alone.parse({arguments.first(), argument}) && !alone.unknownOptionNames().isEmpty())
            unknown << QLatin1Char('\'') + argument.section(QLatin1Char('='), 0, 0)
                           + QLatin1Char('\'');
    }
    return unknown;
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
    const QCommandLineOption version(
        {QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Toont het versienummer en de licentie en stopt."));
    const QCommandLineOption last(
        QStringLiteral("laatste"),
        QStringLiteral("Opent zonder BESTAND het bestand dat het laatst is bewerkt; is dat er "
                       "(nog) niet, dan vraagt Orbelin met de bestandskiezer welk bestand het "
                       "opent of waar het een nieuw maakt. Zo start het menu van de desktop "
                       "Orbelin."));
    const QCommandLineOption ask(
        QStringLiteral("kies"),
        QStringLiteral("Vraagt altijd met de bestandskiezer welk bestand Orbelin opent of waar "
                       "het een nieuw maakt. Onder --laatste en --kies onthoudt Orbelin het "
                       "geopende bestand als het laatst bewerkte."));
    parser.addOptions({help, version, last, ask});
    parser.addPositionalArgument(
        QStringLiteral("BESTAND"),
        QStringLiteral("Het gegevensbestand om te bewerken; zonder BESTAND is dat data.js in "
                       "de huidige map. Bestaat het nog niet, dan maakt de eerste wijziging het "
                       "aan."),
        QStringLiteral("[BESTAND]"));

    CommandLine line;
    // Comes before the help and version checks, so "--help --bogus" is a wrong call. parse() only
    // reports an error; process() would print it and end the program itself.
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::WrongCall;
        const QStringList unknown =
            unknown_options_as_typed(arguments, {help, version, last, ask});
        // Qt's own text serves for errors other than an unknown option, such as a value given to
        // --help. Otherwise "--bogus -x" gives "Onbekende opties: '--bogus', '-x'."
        line.text = short_usage(parser.unknownOptionNames().isEmpty() || unknown.isEmpty()
                                    ? parser.errorText()
                                : unknown.size() == 1
                                    ? QStringLiteral("Onbekende optie: %1.").arg(unknown.first())
                                    : QStringLiteral("Onbekende opties: %1.")
                                          .arg(unknown.join(QStringLiteral(", "))));
        return line;
    }
    // Help wins over version and over the checks below: "--help a.js b.js" prints the help
    // although two files are too many.
    if (parser.isSet(help)) {
        line.action = CommandLine::Action::Print;
        line.text = parser.helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.action = CommandLine::Action::Print;
        // Name and version are those set on QCoreApplication; main() sets them before the read
        // whose text it prints.
        line.text = QCoreApplication::applicationName() + QLatin1Char(' ')
                    + QCoreApplication::applicationVersion() + QLatin1Char('\n')
                    + QString::fromUtf8(ORBELIN_LICENCE_NOTICE);
        return line;
    }
    const QStringList files = parser.positionalArguments();
    // An empty argument, as in orbelin "", is refused here; it would otherwise count as a named
    // file and not as a call without BESTAND.
    if (files.size() > 1 || (files.size() == 1 && files.first().isEmpty())) {
        line.action = CommandLine::Action::WrongCall;
        line.text = short_usage(files.size() > 1
                                    ? QStringLiteral("te veel argumenten; Orbelin opent één BESTAND.")
                                    : QStringLiteral("BESTAND is leeg."));
        return line;
    }
    if (parser.isSet(last) && parser.isSet(ask)) {
        line.action = CommandLine::Action::WrongCall;
        line.text = short_usage(QStringLiteral("--laatste en --kies gaan niet samen."));
        return line;
    }
    // After this check Choice::Ask always comes without a file.
    if (parser.isSet(ask) && !files.isEmpty()) {
        line.action = CommandLine::Action::WrongCall;
        line.text = short_usage(QStringLiteral("--kies neemt geen BESTAND; het vraagt erom."));
        return line;
    }
    // UTF-8 text for now: main() passes it to argument_bytes(), which finds the argument that
    // reads the same and takes its original bytes.
    if (!files.isEmpty())
        line.file = files.first().toStdString();
    // May stand beside a file: "--laatste a.js" gives both, and main() then opens a.js and
    // remembers it instead of looking up the last one.
    if (parser.isSet(last))
        line.choice = CommandLine::Choice::Last;
    if (parser.isSet(ask))
        line.choice = CommandLine::Choice::Ask;
    return line;
}

} // namespace orbelin::ui
