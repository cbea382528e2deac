/*
 * Turns the outcome of a load into messages on standard error and one verdict, which a missing
 * file or a load error makes false.
 */
#include "loaded_file.h"

#include <cstdio>

namespace orbelin::tool {

void print_message(const Message& message)
{
    std::fprintf(stderr, "%s\n%s\n", message.title.c_str(), message.text.c_str());
}

bool usable(const std::string& path, const LoadResult& loaded)
{
    bool ok = true;
    if (loaded.missing) {
        print_message(Message{Message::Kind::Error, "Fout",
                              "Kan " + path + " niet lezen: het bestand bestaat niet."});
        ok = false;
    } else if (loaded.error) {
        print_message(*loaded.error);
        ok = false;
    }
    // Outside the chain above, so this notice can follow an error; alone it leaves the result
    // true.
    if (loaded.interrupted_save)
        print_message(*loaded.interrupted_save);
    return ok;
}

} // namespace orbelin::tool
