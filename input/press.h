// What a trial sees of the participant's input after a pump: a value, taken
// from the experiment window as its handlers left it.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/keys.h"

struct Press {
  static constexpr std::int32_t kLeftButton = 1;
  static constexpr std::int32_t kRightButton = 2;

  platform::Key key = 0;     // last key down; 0 after any key-up
  std::int32_t buttons = 0;  // kLeftButton | kRightButton
  // Where the button that set `buttons` went down, in client pixels.
  platform::Point at;
  // When that button-down reached the program (nanoseconds of
  // CLOCK_MONOTONIC, the trial clock's); -1 when it was handed straight to
  // the window, not queued, or no button is recorded.
  std::int64_t arrivedNs = -1;
};
