// The program's arguments and its standard streams: arguments as UTF-8 text, standard output
// and error taking UTF-8 bytes as they are, and none of the three left closed.
#pragma once

#include <string>
#include <vector>

namespace orbelin::platform {

// Windows hands main() its arguments in the ANSI code page (where "café.js" may not survive):
// there they are taken from the wide command line instead. Elsewhere they are argv as it is.
std::vector<std::string> arguments(int argc, char** argv);

// The first call of a program. A standard stream closed at its start (orbelin-data 2>&-)
// would give its number to the next file opened, the data file perhaps, and a stray write to
// standard error would land in that file: each closed one is opened on /dev/null (Windows'
// C runtime keeps the three numbers for them in any case). Windows: the console shows UTF-8,
// and "\n" stays one byte in output that goes to a file or a pipe, as on the other systems; a
// program without a console window of its own writes to the console it was started from.
void prepare_standard_streams();

} // namespace orbelin::platform
