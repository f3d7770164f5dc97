// Inside the platform layer only: the records that the test seams
// (testing/hooks.h) hand to tests, here because the services that fill them
// must see them too.
#pragma once

#include <string>

#include "platform/win_types.h"

namespace platform::testing {

// A message box that was asked for.
struct MessageBoxCall {
  std::string text;
  std::string caption;
  UINT type;
};

// How often each timer function has been called since the program started,
// successful or not.
struct TimerCallCounts {
  int beginPeriod = 0;
  int endPeriod = 0;
  int setEvent = 0;
  int killEvent = 0;
};

}  // namespace platform::testing
