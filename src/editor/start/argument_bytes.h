// Command-line arguments and paths as the system gave them. Qt reads arguments as text, and a
// file name that is not (café.js written in Latin-1 on Linux) would name another, non-existent
// file. Windows hands main() its arguments in the ANSI code page, where a name such as
// "mapé\lijst.js" may not survive, and the data layer takes its paths there as UTF-8.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace orbelin::ui {

// The command line as QCoreApplication::arguments() will give it, before there is one.
QStringList argument_texts(int argc, char* argv[]);

// The bytes of the last argument in argv[1..argc) that Qt reads as `read`; `read` itself when
// none does.
std::string argument_bytes(int argc, char* argv[], const std::string& read);

// A path as the data layer takes it (Qt's file name bytes; on Windows UTF-8, with "\"), and a
// path so given as Qt's text.
std::string path_bytes(const QString& path);
QString path_text(const std::string& bytes);

} // namespace orbelin::ui
