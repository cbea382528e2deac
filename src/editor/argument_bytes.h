// A command-line argument as the system gave it: Qt reads arguments as UTF-8, and a file name
// that is not (café.js written in Latin-1) would name another, non-existent file.
#pragma once

#include <string>

namespace orbelin::ui {

// The bytes of the last argument in argv[1..argc) that Qt reads as `read`; `read` itself when
// none does.
std::string argument_bytes(int argc, char* argv[], const std::string& read);

} // namespace orbelin::ui
