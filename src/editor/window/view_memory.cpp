/*
 * Estimates a view's memory as rows times a fixed cost per row and compares it with the memory
 * free at that moment; too little gives an error box and false. The free memory is the platform's
 * figure unless a test has set its own function.
 */
#include "view_memory.h"

#include "byte_count_text.h"
#include "memory.h"
#include "message_boxes.h"

#include <QString>

#include <limits>

namespace orbelin::ui {

namespace {

std::function<std::uint64_t()>& memory_left_for_tests()
{
    static std::function<std::uint64_t()> measure;
    return measure;
}

std::uint64_t memory_left()
{
    return memory_left_for_tests() ? memory_left_for_tests()() : platform::memory_headroom();
}

} // namespace

bool room_for_view(QWidget* parent, const std::string& path, const Dashboard& data, View view,
                   std::uint64_t rows)
{
    const std::uint64_t row_bytes = view == View::Tree ? kTreeRowBytes : kPickerRowBytes;
    // The product stops at the largest 64-bit value, since one that wrapped round would look small
    // and pass. For 1,000 tree rows it is 1,000 * 256 = 256,000 bytes.
    const std::uint64_t need = rows > std::numeric_limits<std::uint64_t>::max() / row_bytes
                                   ? std::numeric_limits<std::uint64_t>::max()
                                   : rows * row_bytes;
    // Measured once, so that the box names the same figure the comparison used.
    const std::uint64_t left = memory_left();
    if (need <= left)
        return true;
    const std::string shown = view == View::Tree ? "de structuur" : "de keuzelijst";
    const std::string outcome =
        view == View::Tree ? "De structuur wordt niet getoond." : "De keuzelijst blijft leeg.";
    show_error(parent, QStringLiteral("Fout"),
               QString::fromStdString(
                   path + " is te groot om " + shown + " te tonen: het bestand is "
                   + byte_count_text(data.doc().source().size()) + ", en er is "
                   + byte_count_text(left) + " geheugen vrij, minder dan de " + byte_count_text(need)
                   + " die Orbelin voor " + shown + " nodig kan hebben. " + outcome));
    return false;
}

void set_memory_left_for_tests(std::function<std::uint64_t()> measure)
{
    memory_left_for_tests() = std::move(measure);
}

} // namespace orbelin::ui
