// The time of day, for naming the versions a save keeps and showing when they were made.
#pragma once

#include <cstdint>

namespace orbelin::platform {

// Microseconds since 1970-01-01 00:00 UTC.
std::int64_t now_microseconds();

struct LocalTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// `seconds` since 1970 in the user's time zone.
LocalTime local_time(std::int64_t seconds);

} // namespace orbelin::platform
