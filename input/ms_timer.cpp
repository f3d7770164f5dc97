#include "input/ms_timer.h"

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

constinit MsTimer g_msTimer;

MsTimer::~MsTimer() { Stop(); }

bool MsTimer::Check() {
  TIMECAPS caps;
  if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) {
    AfxMessageBox("System does not permit MsTimer.", MB_ICONERROR);
    return false;
  }
  if (caps.wPeriodMin != kPeriodMs) {
    AfxMessageBox("System does not have enough resolution for MsTimer.", MB_ICONERROR);
    return false;
  }
  // A running clock is left alone: forgetting its event would leave the event
  // and the resolution held for the rest of the run.
  if (m_uTimerId == 0) {
    m_uPeriod = 0;
    m_stoppedTicks.store(0);
    m_nTicks.store(0);
    m_pfnHook.store(nullptr);
  }
  return true;
}

bool MsTimer::Start(Hook hook) {
  m_pfnHook.store(hook);
  if (m_uTimerId != 0) return true;

  if (timeBeginPeriod(kPeriodMs) == TIMERR_NOERROR) {
    m_uPeriod = kPeriodMs;
    m_uTimerId =
        timeSetEvent(kPeriodMs, 0, OnTick, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  }
  if (m_uTimerId != 0) {
    m_origin.store(CounterMsAgo(m_stoppedTicks.load()));
    return true;
  }

  // A coarser timer would make every duration wrong, and no timer would make
  // every wait endless: report it and keep nothing.
  ReleasePeriod();
  m_pfnHook.store(nullptr);
  return false;
}

void MsTimer::Stop() {
  if (m_uTimerId != 0) {
    // The count is kept before the origin goes, so that a reader who sees the
    // clock stopped finds the last count.
    m_stoppedTicks.store(Ticks());
    m_origin.store(kStopped);
    timeKillEvent(m_uTimerId);
    m_uTimerId = 0;
    ReleasePeriod();
  }
  m_pfnHook.store(nullptr);
}

void MsTimer::Reset() {
  m_nTicks.store(0);
  if (m_uTimerId != 0) {
    m_origin.store(CounterNow());
  } else {
    m_stoppedTicks.store(0);
  }
}

// The counter is CLOCK_MONOTONIC in nanoseconds (platform/mm_timer.h), so a
// moment of that clock is a counter value.
void MsTimer::ResetAt(std::int64_t monotonicNs) {
  m_nTicks.store(0);
  if (m_uTimerId != 0) {
    m_origin.store(monotonicNs);
  } else {
    m_stoppedTicks.store(0);
  }
}

std::int64_t MsTimer::MonotonicNsAt(std::int32_t ticks) const {
  const std::int64_t origin = m_origin.load();
  return origin == kStopped ? -1 : origin + NsOfTicks(ticks);
}

std::int64_t MsTimer::NsOfTicks(std::int32_t ticks) { return std::int64_t{ticks} * CountsPerSecond() / kMsPerSecond; }

std::int32_t MsTimer::TicksBetween(std::int64_t fromNs, std::int64_t toNs) {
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
std::int32_t MsTimer::Ticks() const {
  const std::int64_t origin = m_origin.load();
  return origin == kStopped ? m_stoppedTicks.load() : MsSince(origin);
}

void MsTimer::OnTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  MsTimer& clock = *reinterpret_cast<MsTimer*>(user);
  // The atomic increment wraps like the unsigned sum, without overflow.
  const auto events = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock.m_nTicks.fetch_add(1)) + 1u);
  if (const Hook hook = clock.m_pfnHook.load()) hook(events);
}

void MsTimer::ReleasePeriod() {
  if (m_uPeriod == 0) return;
  timeEndPeriod(m_uPeriod);
  m_uPeriod = 0;
}
