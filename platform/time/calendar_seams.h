// Seam of the calendar (platform/calendar.h), defined in
// platform/time/calendar.cpp: a date and time of the test's choosing.
#pragma once

#include <ctime>
#include <optional>

namespace platform::testing {

// While set, CurrentCalendarTime returns this time instead of the clock's.
// Pass nullopt to follow the clock again.
void FixCalendarTime(std::optional<std::time_t> time);

}  // namespace platform::testing
