#include "time/trial_clock.h"

#include "platform/message_box.h"

namespace {

constexpr UINT kPeriodMs = 1;
constexpr std::int64_t kMsPerSecond = 1'000;

std::int64_t CounterNow() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

std::int64_t CountsPerSecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

// Whole milliseconds from the counter value `origin` to now. Split into
// seconds and the rest, so that no product can overflow; the result wraps
// like a 32-bit count.
std::int32_t MsSince(std::int64_t origin) {
  const std::int64_t elapsed = CounterNow() - origin;
  const std::int64_t perSecond = CountsPerSecond();
  const std::int64_t ms = elapsed / perSecond * kMsPerSecond + elapsed % perSecond * kMsPerSecond / perSecond;
  return static_cast<std::int32_t>(ms);
}

// The counter value `ms` whole milliseconds before now.
std::int64_t CounterMsAgo(std::int32_t ms) {
  return CounterNow() - std::int64_t{ms} * CountsPerSecond() / kMsPerSecond;
}

}  // namespace

constinit TrialClock g_trialClock;

TrialClock::~TrialClock() { Stop(); }

bool TrialClock::Check() {
  TIMECAPS caps;
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) {
    AfxMessageBox("System does not permit TrialClock.", MB_ICONERROR);
    return false;
  }
  if (caps.wPeriodMin != kPeriodMs) {
    AfxMessageBox("System does not have enough resolution for TrialClock.", MB_ICONERROR);
    return false;
  }
  // A running clock is left alone: forgetting its event would leave the event
  // and the resolution held for the rest of the run.
  if (m_timerId == 0) {
    m_period = 0;
    m_stoppedTicks.store(0);
    m_ticks.store(0);
    m_hook.store(nullptr);
  }
  return true;
}

bool TrialClock::Start(Hook hook) {
  m_hook.store(hook);
  if (m_timerId != 0) return true;

  if (timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR) {
    m_period = kPeriodMs;
    m_timerId =
        timeSetEvent(kPeriodMs, 0, OnTick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  }
  if (m_timerId != 0) {
    m_origin.store(CounterMsAgo(m_stoppedTicks.load()));
    return true;
  }

  // A coarser timer would make every duration wrong, and no timer would make
  // every wait endless: report it and keep nothing.
  ReleasePeriod();
  m_hook.store(nullptr);
  return false;
}

void TrialClock::Stop() {
  if (m_timerId != 0) {
    // The count is kept before the origin goes, so that a reader who sees the
    // clock stopped finds the last count.
    m_stoppedTicks.store(Ticks());
    m_origin.store(kStopped);
    timeKillEvent(m_timerId);
    m_timerId = 0;
    ReleasePeriod();
  }
  m_hook.store(nullptr);
}

void TrialClock::Reset() {
  m_ticks.store(0);
  if (m_timerId != 0) {
    m_origin.store(CounterNow());
  } else {
    m_stoppedTicks.store(0);
  }
}

// The counter is CLOCK_MONOTONIC in nanoseconds (platform/mm_timer.h), so a
// moment of that clock is a counter value.
void TrialClock::ResetAt(std::int64_t monotonicNs) {
  m_ticks.store(0);
  if (m_timerId != 0) {
    m_origin.store(monotonicNs);
  } else {
    m_stoppedTicks.store(0);
  }
}

std::int64_t TrialClock::MonotonicNsAt(std::int32_t ticks) const {
  const std::int64_t origin = m_origin.load();
  return origin == kStopped ? -1 : origin + NsOfTicks(ticks);
}

std::int64_t TrialClock::NsOfTicks(std::int32_t ticks) {
  return std::int64_t{ticks} * CountsPerSecond() / kMsPerSecond;
}

std::int32_t TrialClock::TicksBetween(std::int64_t fromNs, std::int64_t toNs) {
  constexpr std::int64_t kNsPerUs = 1'000;
  const std::int64_t spanNs = toNs - fromNs;
  const std::int64_t roundedUs = (spanNs >= 0 ? spanNs + kNsPerUs / 2 : spanNs - kNsPerUs / 2) / kNsPerUs;
  const std::int64_t perTickNs = NsOfTicks(1);
  const std::int64_t scaled = roundedUs * kNsPerUs;
  // Whole ticks, rounded down also below zero.
  return static_cast<std::int32_t>(scaled >= 0 ? scaled / perTickNs : -((-scaled + perTickNs - 1) / perTickNs));
}

// The count is read from the counter, not taken from the timer events: on a
// busy machine the timer's thread can be descheduled for many milliseconds,
// and a count that waited for it would shorten a reaction time and stretch a
// picture interval by as much.
std::int32_t TrialClock::Ticks() const {
  const std::int64_t origin = m_origin.load();
  return origin == kStopped ? m_stoppedTicks.load() : MsSince(origin);
}

void TrialClock::OnTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  TrialClock& clock = *reinterpret_cast<TrialClock*>(user);
  // The atomic increment wraps like the unsigned sum, without overflow.
  const auto events = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.m_ticks.fetch_add(1)) + 1u);
  if (const Hook hook = clock.m_hook.load()) hook(events);
}

void TrialClock::ReleasePeriod() {
  if (m_period == 0) return;
  timeEndPeriod(m_period);
  m_period = 0;
}
