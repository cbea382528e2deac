// The program's arguments and its console, as a command-line tool needs them: arguments as
// UTF-8 text, and standard output and error taking UTF-8 bytes as they are.
#pragma once

#include <string>
#include <vector>

namespace orbelin::platform {

// Windows hands main() its arguments in the ANSI code page (where "café.js" may not survive):
// there they are taken from the wide command line instead. Elsewhere they are argv as it is.
std::vector<std::string> arguments(int argc, char** argv);

// Windows: the console shows UTF-8, and "\n" stays one byte in output that goes to a file or a
// pipe, as on the other systems; a program without a console window of its own writes to the
// console it was started from. Nothing to do elsewhere.
void prepare_console();

} // namespace orbelin::platform
