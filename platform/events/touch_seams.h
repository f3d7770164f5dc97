// Seams of touch input (platform/touch.h), defined in
// platform/events/touch.cpp: a touch screen's messages, and whether a window
// listens for them.
#pragma once

#include <vector>

#include "platform/touch.h"

class CWnd;

namespace platform::testing {

// Posts a WM_TOUCH to the window carrying these inputs, as a touch screen would.
void PostTouchMessage(CWnd& wnd, std::vector<TOUCHINPUT> inputs);
// True while the window is registered for touch (RegisterTouchWindow).
bool TouchRegistered(const CWnd& wnd);

}  // namespace platform::testing
