// The millisecond clock of the trials: a count of 1 ms timer events,
// incremented on the multimedia timer's own thread, reset and polled by the
// user-interface thread. The count and the hook are the only things the two
// threads share, and both are atomic; nothing is locked.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/mm_timer.h"

class MsTimer {
 public:
  // Called on the timer's thread with the new count after each increment; it
  // must be as short as OnTick itself.
  using Hook = void (*)(std::int32_t ticks);

  constexpr MsTimer() = default;
  // A clock still running is stopped, so that its thread never calls into a
  // clock that is gone.
  ~MsTimer();
  MsTimer(const MsTimer&) = delete;
  MsTimer& operator=(const MsTimer&) = delete;

  // True when the system's multimedia timer can run with a 1 ms period;
  // otherwise tells the user why in a message box and returns false.
  bool Check();

  // Installs `hook` (may be null), replacing any earlier one, and starts the
  // 1 ms event unless the clock already runs; the count is left as it is.
  // True when the clock runs. False when the system refused the 1 ms
  // resolution or the event: the clock is then stopped, holds nothing from
  // the system and has no hook, and its count will not advance, so a wait on
  // it would never end.
  bool Start(Hook hook);

  // Stops the event and releases the resolution if the clock runs; clears the
  // hook in every case. The count keeps its last value.
  void Stop();

  void Reset();
  std::int32_t Ticks() const;

  // The timer event's callback; its user data is the clock.
  static void OnTick(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

 private:
  void ReleasePeriod();

  // Used by the user-interface thread only.
  UINT m_uTimerId = 0;  // the running event; 0 when stopped
  UINT m_uPeriod = 0;   // the resolution held, in ms; 0 when none
  // Shared with the timer's thread.
  std::atomic<std::int32_t> m_nTicks{0};
  std::atomic<Hook> m_pfnHook{nullptr};
};

// The program's clock.
extern MsTimer g_msTimer;
