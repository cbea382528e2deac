#include "console.h"

namespace orbelin::platform {

std::vector<std::string> arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void prepare_console() {}

} // namespace orbelin::platform
