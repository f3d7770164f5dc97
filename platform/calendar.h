// The calendar time: whole seconds since 1970-01-01 00:00:00 UTC, and its
// breakdown into the local date and time.
#pragma once

#include <ctime>
#include <optional>

namespace platform {

std::time_t CurrentCalendarTime();

// The local date and time of a calendar time (tm_year counts from 1900,
// tm_mon from 0). nullopt when the system cannot convert it.
std::optional<std::tm> LocalTime(std::time_t time);

}  // namespace platform
