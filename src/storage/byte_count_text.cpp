/*
 * Scales a byte count to the largest fitting unit and prints it with one decimal.
 */
#include "byte_count_text.h"

#include <cstdio>

namespace orbelin {

std::string byte_count_text(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    static const char* const kUnits[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    double value = static_cast<double>(bytes) / 1024;
    int unit = 0;
    // 5242880 bytes start as 5120 kB and become 5,0 MB; index 5, EB, is the last unit.
    while (value >= 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    std::string result(text);
    // A locale may already have printed a comma.
    if (auto point = result.find('.'); point != std::string::npos)
        result[point] = ',';
    return result;
}

} // namespace orbelin
