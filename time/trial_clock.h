// The millisecond clock of the trials. Its count is the whole milliseconds
// that have passed since the last Reset, read from CLOCK_MONOTONIC each time
// Ticks() is called; while the clock is stopped it keeps the count it had.
// Only the user-interface thread uses it. The experiment driver makes one
// for each experiment and hands it to the trials.
#pragma once

#include <cstdint>
#include <limits>

class TrialClock {
 public:
  constexpr TrialClock() = default;
  TrialClock(const TrialClock&) = delete;
  TrialClock& operator=(const TrialClock&) = delete;

  // Starts the count from where it stood, unless the clock already runs.
  void Start();

  // Stops the count if the clock runs: it keeps its last value until the
  // next Start or Reset.
  void Stop();

  // The count to 0.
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
  // clock_gettime: cheap enough to poll in a tight loop.
  std::int32_t Ticks() const;

 private:
  static constexpr std::int64_t kStopped = std::numeric_limits<std::int64_t>::min();

  // While the clock runs, the CLOCK_MONOTONIC moment at which the count was
  // 0; kStopped while it is stopped, and the count is then m_stoppedTicks.
  std::int64_t m_origin = kStopped;
  std::int32_t m_stoppedTicks = 0;
};
