// Seams of the trials' clock (time/trial_clock.h), defined in
// time/trial_clock.cpp: a slower millisecond, and how often it has started.
#pragma once

#include <chrono>

// The clock's millisecond lasts `length` from now on: Ticks, NsOfTicks and
// TicksBetween count in it. std::chrono::milliseconds(1) is real time again.
void SetClockMillisecondForTesting(std::chrono::nanoseconds length);

// How often a stopped clock has been started since the program began (each
// trial starts it once).
int ClockStartsForTesting();
