// Inside the platform layer only: handles of touch messages.
#pragma once

#include <vector>

#include "platform/touch.h"

namespace platform {

// Keeps a touch message's inputs until CloseTouchInputHandle; returns the
// handle the message carries in its lParam.
LPARAM OpenTouchInputHandle(std::vector<TOUCHINPUT> inputs);

// True when the window system reports a touch screen.
bool HasTouchScreen();

}  // namespace platform
