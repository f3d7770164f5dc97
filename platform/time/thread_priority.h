// Real-time scheduling for threads that sleep until something comes and then
// have to run at once: inside the platform layer only. A thread raised here
// must never spin: at real-time priority it would take its core from every
// ordinary thread, the X server among them.
#pragma once

#include <sys/types.h>

#include <optional>

namespace platform {

// How a thread was scheduled before it was raised.
struct ThreadScheduling {
  int policy;
  int priority;
};

// Raises thread `tid` (0: the calling thread) to real-time scheduling
// (SCHED_FIFO), above every ordinary thread and well below the kernel's
// interrupt threads. Returns how it was scheduled before; nothing when the
// system refused (no permission): the thread then runs as before.
std::optional<ThreadScheduling> RaiseToRealTime(pid_t tid);

// Puts thread `tid` back as it was scheduled before RaiseToRealTime.
void RestoreScheduling(pid_t tid, ThreadScheduling previous);

}  // namespace platform
