#include "display_text.h"

#include "shown_text.h"

namespace orbelin::ui {

QString display_text(std::string_view utf8)
{
    // Most texts are shown whole, and are converted without a copy in between.
    if (shown_part(utf8).size() == utf8.size())
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const std::string shown = cut_for_showing(utf8);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

} // namespace orbelin::ui
