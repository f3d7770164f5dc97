// Inside the platform layer only: when an input event happened, from the
// moment it reached the program and the time the display server wrote on it.
// A Wayland compositor writes milliseconds of a clock of its own choosing
// (CLOCK_REALTIME on weston's X11 backend, whatever a virtual device wrote on
// sway, the kernel's CLOCK_MONOTONIC event time on a desktop's own seat), so
// its time is believed only when it reads as a moment on CLOCK_MONOTONIC
// shortly before the arrival; otherwise the arrival is the stamp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace platform {

// How long before its arrival an event time on CLOCK_MONOTONIC may lie: far
// more than any compositor takes to pass an event on, far less than the
// distance of any other clock a compositor has been seen to use.
inline constexpr std::int64_t kEventTimeReachNs = 1'000'000'000;

// The stamp of an event that arrived at `arrivalNs` (CLOCK_MONOTONIC) with
// the server's time `eventMs` (milliseconds, wrapping at 2^32) and, where
// the server gives them (a Wayland compositor's input timestamps), its
// nanoseconds `eventNs`. An event time read as
// CLOCK_MONOTONIC is the moment the device reported the event, before the
// compositor's own work: nanoseconds are taken as they are; a whole
// millisecond t says the event came within [t, t + 1 ms), so the stamp is
// the end of that millisecond, never before the event, nor after the arrival.
inline std::int64_t StampOfEvent(std::int64_t arrivalNs, std::uint32_t eventMs,
                                 std::optional<std::int64_t> eventNs = std::nullopt) {
  if (eventNs && *eventNs <= arrivalNs && arrivalNs - *eventNs < kEventTimeReachNs) return *eventNs;
  const std::int64_t arrivalMs = arrivalNs / 1'000'000;
  const std::uint32_t sinceMs = static_cast<std::uint32_t>(arrivalMs) - eventMs;  // modulo 2^32
  if (std::int64_t{sinceMs} * 1'000'000 >= kEventTimeReachNs) return arrivalNs;
  return std::min(arrivalNs, (arrivalMs - sinceMs + 1) * 1'000'000);
}

}  // namespace platform
