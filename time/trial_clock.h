// The millisecond clock of the trials. Its count is the whole milliseconds
// that have passed since the last Reset, read from the high-resolution
// counter each time Ticks() is called; while the clock is stopped it keeps
// the count it had. The 1 ms timer event runs beside it while the clock runs
// and counts its own events for the hook, on the multimedia timer's own
// thread. Everything that thread shares with the user-interface thread is
// atomic; nothing is locked.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "platform/mm_timer.h"

class TrialClock {
 public:
  // Called on the timer's thread with the number of timer events since the
  // last Reset, after each event; it must be as short as OnTick itself.
  using Hook = void (*)(std::int32_t events);

  constexpr TrialClock() = default;
  // A clock still running is stopped, so that its thread never calls into a
  // clock that is gone.
  ~TrialClock();
  TrialClock(const TrialClock&) = delete;
  TrialClock& operator=(const TrialClock&) = delete;

  // True when the system's multimedia timer can run with a 1 ms period;
  // otherwise tells the user why in a message box and returns false.
  bool Check();

  // Installs `hook` (may be null), replacing any earlier one, and starts the
  // 1 ms event unless the clock already runs; the count goes on from where it
  // stood. True when the clock runs. False when the system refused the 1 ms
  // resolution or the event: the clock is then stopped, holds nothing from
  // the system and has no hook, and its count will not advance, so a wait on
  // it would never end.
  bool Start(Hook hook);

  // Stops the event and releases the resolution if the clock runs; clears the
  // hook in every case. The count keeps its last value until the next Reset.
  void Stop();

  // The count to 0, and the events counted for the hook with it.
  void Reset();
  // The same, but the count is 0 at `monotonicNs`, a moment of
  // CLOCK_MONOTONIC that has passed (a confirmed onset): it now holds the
  // milliseconds since then.
  void ResetAt(std::int64_t monotonicNs);
  // The CLOCK_MONOTONIC moment (ns) at which the running clock's count
  // reaches `ticks`; -1 while the clock is stopped.
  std::int64_t MonotonicNsAt(std::int32_t ticks) const;
  // The length of `ticks` of the clock's milliseconds in ns.
  static std::int64_t NsOfTicks(std::int32_t ticks);
  // Whole milliseconds of the clock from `fromNs` to `toNs` (CLOCK_MONOTONIC),
  // the span first rounded to the microsecond, as the timing log writes it,
  // so that the count is the log's span cut to whole milliseconds.
  static std::int32_t TicksBetween(std::int64_t fromNs, std::int64_t toNs);
  // Whole milliseconds since the last Reset, wrapping after 2^31 of them. One
  // clock_gettime and no lock: cheap enough to poll in a tight loop.
  std::int32_t Ticks() const;

  // The timer event's callback; its user data is the clock.
  static void OnTick(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

 private:
  static constexpr std::int64_t kStopped = std::numeric_limits<std::int64_t>::min();

  void ReleasePeriod();

  // Used by the user-interface thread only.
  UINT m_timerId = 0;  // the running event; 0 when stopped
  UINT m_period = 0;   // the resolution held, in ms; 0 when none
  // The count. While the clock runs it is read from the counter: the counter
  // value at which it was 0 is the origin. When the clock stops, the origin
  // becomes kStopped and the count stays in m_stoppedTicks.
  std::atomic<std::int64_t> m_origin{kStopped};
  std::atomic<std::int32_t> m_stoppedTicks{0};
  // Shared with the timer's thread: its events since the last Reset, and the
  // hook that is told their number.
  std::atomic<std::int32_t> m_ticks{0};
  std::atomic<Hook> m_hook{nullptr};
};

// The program's clock.
extern TrialClock g_trialClock;
