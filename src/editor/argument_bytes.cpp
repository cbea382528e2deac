#include "argument_bytes.h"

#include <QString>

namespace orbelin::ui {

std::string argument_bytes(int argc, char* argv[], const std::string& read)
{
    // The file comes last: only "--" may stand before it.
    for (int i = argc - 1; i >= 1; --i)
        if (QString::fromLocal8Bit(argv[i]).toStdString() == read)
            return argv[i];
    return read;
}

} // namespace orbelin::ui
