// The multimedia timer over POSIX threads and CLOCK_MONOTONIC.
#include "platform/mm_timer.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <time.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

#include "platform/monotonic_clock.h"
#include "platform/time/thread_priority.h"
#include "testing/timer_seams.h"

namespace {

using platform::MonotonicNs;

constexpr std::int64_t kNanosecondsPerMs = 1'000'000;
constexpr std::int64_t kMsPerSecond = 1'000;
// Windows reports the same largest period.
constexpr UINT kLargestPeriodMs = 1'000'000;
// As many events as the Windows timer allows a process.
constexpr std::size_t kMaxEvents = 16;

enum class Device { Real, Custom, Missing };

struct TimerEvent {
  bool inUse = false;   // from timeSetEvent until its thread has been joined
  bool killed = false;  // timeKillEvent has taken the event
  UINT id = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  std::int64_t startNs = 0;
  std::int64_t periodNs = 0;
  std::atomic<bool> stop{false};
  pthread_t thread{};
};

// Everything below is guarded by `mutex`, except what an event's thread reads:
// its slot's id, callback, user data and times, which are fixed before the
// thread starts and until it has been joined, and `stop`.
std::mutex mutex;
std::array<TimerEvent, kMaxEvents> events;
UINT lastId = 0;
int heldPeriods = 0;
platform::testing::TimerCallCounts calls;
Device device = Device::Real;
TIMECAPS customCaps;

// The length of the timer's millisecond. Atomic rather than guarded, so that
// the counter's frequency is read without a lock.
std::atomic<std::int64_t> nsPerTimerMs{kNanosecondsPerMs};

timespec ToTimespec(std::int64_t ns) {
  timespec t{};
  t.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return t;
}

TIMECAPS RealCaps() {
  timespec res{};
  clock_getres(CLOCK_MONOTONIC, &res);
  const std::int64_t resNs = static_cast<std::int64_t>(res.tv_sec) * 1'000'000'000 + res.tv_nsec;
  const std::int64_t roundedUpMs = (resNs + kNanosecondsPerMs - 1) / kNanosecondsPerMs;
  return TIMECAPS{static_cast<UINT>(roundedUpMs < 1 ? 1 : roundedUpMs), kLargestPeriodMs};
}

// Caller holds `mutex`. False when there is no timer device.
bool CurrentCaps(TIMECAPS& caps) {
  switch (device) {
    case Device::Real: caps = RealCaps(); return true;
    case Device::Custom: caps = customCaps; return true;
    case Device::Missing: return false;
  }
  return false;
}

// Caller holds `mutex`.
bool PeriodSupported(UINT periodMs) {
  TIMECAPS caps;
  return CurrentCaps(caps) && periodMs >= caps.wPeriodMin && periodMs <= caps.wPeriodMax;
}

// Real-time scheduling, above every ordinary thread so that a busy machine
// cannot delay a tick, and the finest timer slack keep the wake-ups on time
// on a busy or virtual machine; without the permission the thread still runs,
// only with more jitter. The thread ends as it is, so nothing is restored.
void AskForPromptWakeUps() {
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  platform::RaiseToRealTime(0);
}

void* RunTimerEvent(void* slot) {
  TimerEvent& event = *static_cast<TimerEvent*>(slot);
  AskForPromptWakeUps();
  std::int64_t deadline = event.startNs + event.periodNs;
  while (!event.stop.load()) {
    const timespec wakeAt = ToTimespec(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wakeAt, nullptr) == EINTR) {
    }
    // Every deadline already passed gets its event now, so that the number of
    // events keeps pace with the clock even after a late wake-up.
    const std::int64_t now = MonotonicNs();
    while (deadline <= now && !event.stop.load()) {
      event.callback(event.id, 0, event.user, 0, 0);
      deadline += event.periodNs;
    }
  }
  return nullptr;
}

// Caller holds `mutex`.
TimerEvent* FreeSlot() {
  for (TimerEvent& event : events) {
    if (!event.inUse) return &event;
  }
  return nullptr;
}

// Caller holds `mutex`.
TimerEvent* LiveEvent(UINT id) {
  if (id == 0) return nullptr;
  for (TimerEvent& event : events) {
    if (event.inUse && !event.killed && event.id == id) return &event;
  }
  return nullptr;
}

UINT NextId() {
  ++lastId;
  if (lastId == 0) lastId = 1;  // 0 means failure
  return lastId;
}

}  // namespace

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
  if (caps == nullptr || size != sizeof(TIMECAPS)) return MMSYSERR_INVALPARAM;
  std::lock_guard lock(mutex);
  return CurrentCaps(*caps) ? TIMERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT timeBeginPeriod(UINT period) {
  std::lock_guard lock(mutex);
  ++calls.beginPeriod;
  if (!PeriodSupported(period)) return TIMERR_NOCANDO;
  ++heldPeriods;
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
  std::lock_guard lock(mutex);
  ++calls.endPeriod;
  if (!PeriodSupported(period) || heldPeriods == 0) return TIMERR_NOCANDO;
  --heldPeriods;
  return TIMERR_NOERROR;
}

UINT timeSetEvent(UINT delay, UINT /*resolution*/, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  std::lock_guard lock(mutex);
  ++calls.setEvent;
  if (callback == nullptr || flags != (TIME_PERIODIC | TIME_CALLBACK_FUNCTION) || !PeriodSupported(delay)) return 0;
  TimerEvent* event = FreeSlot();
  if (event == nullptr) return 0;

  event->id = NextId();
  event->callback = callback;
  event->user = user;
  event->periodNs = static_cast<std::int64_t>(delay) * nsPerTimerMs.load();
  event->startNs = MonotonicNs();
  event->killed = false;
  event->stop.store(false);
  if (pthread_create(&event->thread, nullptr, RunTimerEvent, event) != 0) return 0;
  event->inUse = true;
  return event->id;
}

MMRESULT timeKillEvent(UINT timerId) {
  TimerEvent* event = nullptr;
  {
    std::lock_guard lock(mutex);
    ++calls.killEvent;
    event = LiveEvent(timerId);
    if (event == nullptr) return MMSYSERR_INVALPARAM;
    // Joining our own thread would never return.
    if (pthread_equal(event->thread, pthread_self())) return TIMERR_NOCANDO;
    event->killed = true;
    event->stop.store(true);
  }
  // Joined outside the lock, so that the callback may use the other timer
  // functions until it has finished.
  pthread_join(event->thread, nullptr);
  std::lock_guard lock(mutex);
  event->inUse = false;
  return TIMERR_NOERROR;
}

bool QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = MonotonicNs();
  return true;
}

bool QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = kMsPerSecond * nsPerTimerMs.load(std::memory_order_relaxed);
  return true;
}

namespace platform::testing {

void SetTimerPeriodForTesting(std::chrono::nanoseconds period) {
  nsPerTimerMs.store(period.count() > 0 ? period.count() : kNanosecondsPerMs);
}

void SetTimerCapsForTesting(TIMECAPS caps) {
  std::lock_guard lock(mutex);
  device = Device::Custom;
  customCaps = caps;
}

void SetNoTimerDeviceForTesting() {
  std::lock_guard lock(mutex);
  device = Device::Missing;
}

void RestoreTimerDeviceForTesting() {
  std::lock_guard lock(mutex);
  device = Device::Real;
}

TimerCallCounts TimerCalls() {
  std::lock_guard lock(mutex);
  return calls;
}

int HeldTimerPeriods() {
  std::lock_guard lock(mutex);
  return heldPeriods;
}

int LiveTimerEvents() {
  std::lock_guard lock(mutex);
  int live = 0;
  for (const TimerEvent& event : events) {
    if (event.inUse && !event.killed) ++live;
  }
  return live;
}

}  // namespace platform::testing
