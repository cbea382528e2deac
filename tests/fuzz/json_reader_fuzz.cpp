// Feeds arbitrary bytes to the reader the way the data file does (valid UTF-8 only), and checks
// that whatever it accepts is written in a form that reads back to the same text.
#include "json_reader.h"
#include "json_writer.h"
#include "utf8.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (orbelin::utf8::first_invalid_byte(bytes))
        return 0;
    orbelin::json::ParseResult first = orbelin::json::parse_copy(bytes);
    if (first.error)
        return 0;
    std::string once;
    orbelin::json::write(first.doc.root, once);
    orbelin::json::ParseResult second = orbelin::json::parse_copy(once);
    if (second.error)
        std::abort();
    std::string twice;
    orbelin::json::write(second.doc.root, twice);
    if (once != twice)
        std::abort();
    return 0;
}
