#include "time/trial_clock.h"

#include "platform/monotonic_clock.h"
#include "time/clock_seams.h"

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

// The length of the clock's millisecond in ns: a real one but in tests.
std::int64_t g_nsPerTick = kNsPerMs;
int g_starts = 0;

// Whole milliseconds from the moment `origin` to now; the result wraps like
// a 32-bit count.
std::int32_t MsSince(std::int64_t origin) {
  return static_cast<std::int32_t>((platform::MonotonicNs() - origin) / g_nsPerTick);
}

}  // namespace

void TrialClock::Start() {
  if (m_origin != kStopped) return;
  // Backdating the origin resumes the count: from 250 ticks of 1 ms it lies 250,000,000 ns before
  // now.
  m_origin = platform::MonotonicNs() - NsOfTicks(m_stoppedTicks);
  ++g_starts;
}

void TrialClock::Stop() {
  if (m_origin == kStopped) return;
  // Read before m_origin is cleared, or Ticks() would return the previous stopped count.
  m_stoppedTicks = Ticks();
  m_origin = kStopped;
}

void TrialClock::Reset() { ResetAt(platform::MonotonicNs()); }

void TrialClock::ResetAt(std::int64_t monotonicNs) {
  if (m_origin != kStopped) {
    m_origin = monotonicNs;
  } else {
    // With no origin to move, monotonicNs is ignored and the next Start counts from 0.
    m_stoppedTicks = 0;
  }
}

std::int64_t TrialClock::MonotonicNsAt(std::int32_t ticks) const {
  return m_origin == kStopped ? -1 : m_origin + NsOfTicks(ticks);
}

std::int64_t TrialClock::NsOfTicks(std::int32_t ticks) { return std::int64_t{ticks} * g_nsPerTick; }

std::int32_t TrialClock::TicksBetween(std::int64_t fromNs, std::int64_t toNs) {
  constexpr std::int64_t kNsPerUs = 1'000;
  const std::int64_t spanNs = toNs - fromNs;
  // Half a microsecond is added away from zero because division truncates: 1,999,600 ns gives
  // 2,000 us, so 2 ticks, not 1.
  const std::int64_t roundedUs = (spanNs >= 0 ? spanNs + kNsPerUs / 2 : spanNs - kNsPerUs / 2) / kNsPerUs;
  const std::int64_t perTickNs = NsOfTicks(1);
  const std::int64_t scaled = roundedUs * kNsPerUs;
  // Whole ticks, rounded down also below zero.
  return static_cast<std::int32_t>(scaled >= 0 ? scaled / perTickNs : -((-scaled + perTickNs - 1) / perTickNs));
}

std::int32_t TrialClock::Ticks() const { return m_origin == kStopped ? m_stoppedTicks : MsSince(m_origin); }

// Zero or less restores the real millisecond. A running clock keeps its origin, so its whole span
// is recounted in the new length.
void SetClockMillisecondForTesting(std::chrono::nanoseconds length) {
  g_nsPerTick = length.count() > 0 ? length.count() : kNsPerMs;
}

int ClockStartsForTesting() { return g_starts; }
