// Seams of the multimedia timer (platform/mm_timer.h), defined in
// platform/time/mm_timer.cpp: a slower millisecond, a machine with other
// capabilities or none, and what the timer holds and has been asked.
#pragma once

#include <chrono>

#include "platform/mm_timer.h"

namespace platform::testing {

// Events created from now on take `period` as their millisecond: an event of
// delay d comes every d × period. The counter's frequency follows at once.
// std::chrono::milliseconds(1) is real time again.
void SetTimerPeriodForTesting(std::chrono::nanoseconds period);

// Makes the timer functions behave as on a system whose multimedia timer has
// these capabilities (periods and delays below wPeriodMin are refused) ...
void SetTimerCapsForTesting(TIMECAPS caps);
// ... or has no multimedia timer at all (every timer function fails) ...
void SetNoTimerDeviceForTesting();
// ... or as this machine really is.
void RestoreTimerDeviceForTesting();

// How often each timer function has been called since the program started,
// successful or not.
struct TimerCallCounts {
  int beginPeriod = 0;
  int endPeriod = 0;
  int setEvent = 0;
  int killEvent = 0;
};
TimerCallCounts TimerCalls();

// Resolution requests granted and not yet released.
int HeldTimerPeriods();
// Periodic events that exist now.
int LiveTimerEvents();

}  // namespace platform::testing
