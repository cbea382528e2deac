#include "argument_bytes.h"

#include "console.h"

#include <QDir>
#include <QFile>

namespace orbelin::ui {

namespace {

// An argument's bytes as Qt's text: on Windows they come from the wide command line, as UTF-8.
QString argument_text(const std::string& bytes)
{
#ifdef Q_OS_WIN
    return QString::fromStdString(bytes);
#else
    return QString::fromLocal8Bit(bytes);
#endif
}

} // namespace

QStringList argument_texts(int argc, char* argv[])
{
    QStringList texts;
    for (const std::string& argument : platform::arguments(argc, argv))
        texts << argument_text(argument);
    return texts;
}

std::string argument_bytes(int argc, char* argv[], const std::string& read)
{
    const std::vector<std::string> arguments = platform::arguments(argc, argv);
    // The file comes last: only "--" may stand before it.
    for (std::size_t i = arguments.size(); i-- > 1;)
        if (argument_text(arguments[i]).toStdString() == read)
            return arguments[i];
    return read;
}

std::string path_bytes(const QString& path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString path_text(const std::string& bytes)
{
#ifdef Q_OS_WIN
    return QString::fromStdString(bytes);
#else
    return QFile::decodeName(QByteArray::fromStdString(bytes));
#endif
}

} // namespace orbelin::ui
