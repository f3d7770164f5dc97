// The system's monotonic clock, for the platform layer's own timing: timer
// deadlines, message times and presentation times.
#pragma once

#include <time.h>

#include <cstdint>

namespace platform {

inline std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

}  // namespace platform
