#include "platform/time/thread_priority.h"

#include <sched.h>

namespace platform {
namespace {
// Above every ordinary thread, below the kernel's interrupt threads (50),
// which must never wait for us.
constexpr int kRealTimePriority = 10;
}  // namespace

std::optional<ThreadScheduling> RaiseToRealTime(pid_t tid) {
  const int policy = sched_getscheduler(tid);
  sched_param previous{};
  if (policy < 0 || sched_getparam(tid, &previous) != 0) return std::nullopt;
  sched_param raised{};
  raised.sched_priority = kRealTimePriority;
  if (sched_setscheduler(tid, SCHED_FIFO, &raised) != 0) return std::nullopt;
  return ThreadScheduling{policy, previous.sched_priority};
}

void RestoreScheduling(pid_t tid, ThreadScheduling previous) {
  sched_param param{};
  param.sched_priority = previous.priority;
  sched_setscheduler(tid, previous.policy, &param);
}

}  // namespace platform
