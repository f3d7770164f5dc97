// The marker keystrokes, the one place that knows their codes and sends
// them. A recording program running alongside (an eye tracker, an EEG
// recorder) sees them in the system's keyboard input and aligns its data on
// them: the S key at picture onset, the E key at probe onset.
#pragma once

#include <cstdint>

enum class Marker : std::uint8_t {
  Picture = 0x53,  // virtual-key code of S
  Probe = 0x45,    // virtual-key code of E
};

// The marker's virtual-key code.
constexpr std::uint8_t MarkerKey(Marker marker) { return static_cast<std::uint8_t>(marker); }

// Sends the marker's key-down, sleeps 10 ms, sends its key-up, sleeps 10 ms
// (about 20 ms in all; nothing is dispatched meanwhile). Returns when the
// key-down was handed to the X server (the injection is flushed at once),
// in nanoseconds of CLOCK_MONOTONIC, taken just before it was written: no
// program listening to the keyboard can see the key before that moment.
std::int64_t SendMarker(Marker marker);
