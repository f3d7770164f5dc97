// The multimedia timer: device capabilities, timer-resolution requests,
// periodic events whose callback runs on a thread of the timer's own, and the
// high-resolution counter that the events are timed on.
//
// Each periodic event is one thread that sleeps until absolute deadlines
// start + k × period on CLOCK_MONOTONIC and runs the callback once per
// deadline passed. A late wake-up therefore runs the events it missed at once:
// the number of callbacks never drifts from the time elapsed.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/win_types.h"

using DWORD_PTR = std::uintptr_t;
using MMRESULT = UINT;

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

// timeSetEvent kinds. Only periodic events with a callback function exist here.
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;

struct TIMECAPS {
  UINT wPeriodMin = 0;  // smallest period in ms
  UINT wPeriodMax = 0;  // largest period in ms
};

// Callback of a timer event: timer id, message (always 0), the user data given
// to timeSetEvent, two reserved words (0).
using LPTIMECALLBACK = void (*)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

// Fills `caps` (size must be sizeof(TIMECAPS)). wPeriodMin is the resolution
// of CLOCK_MONOTONIC rounded up to whole milliseconds, at least 1.
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);

// Requests and releases a timer resolution of `period` ms. A period outside
// the capabilities is refused (TIMERR_NOCANDO); so is a release of nothing.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Starts a periodic event every `delay` ms (`resolution` is accepted and
// ignored: the thread always aims at the exact deadline). Returns the event's
// id, or 0 when the delay is outside the capabilities, the kind is not
// TIME_PERIODIC | TIME_CALLBACK_FUNCTION, the callback is null or no thread
// could be started.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);

// Stops an event and waits for its thread to end: once this returns, the
// callback is not running and will not run again. Must not be called from the
// event's own callback (refused with TIMERR_NOCANDO; the event goes on).
MMRESULT timeKillEvent(UINT timerId);

// The high-resolution counter: CLOCK_MONOTONIC, read when called, whatever the
// timer's threads are doing. QueryPerformanceFrequency gives the counts per
// second of the timer, so counts × 1000 ÷ frequency are the timer's
// milliseconds, the unit of every delay above. With the real millisecond the
// counter is CLOCK_MONOTONIC in nanoseconds and the frequency 10^9; a test
// millisecond (SetTimerPeriodForTesting, testing/timer_seams.h) keeps the nanoseconds and
// makes the frequency 1000 × its length in nanoseconds, so that the counter
// and the events of a test agree on what a millisecond is. Neither call takes
// a lock or fails (both return true); the counter costs one clock_gettime.
struct LARGE_INTEGER {
  std::int64_t QuadPart = 0;
};
bool QueryPerformanceCounter(LARGE_INTEGER* count);
bool QueryPerformanceFrequency(LARGE_INTEGER* frequency);
