// Seams of a window's input (platform/window.h), all inline: keys and
// presses posted to a window's queue as the window system posts them, so
// that they reach the window through a pump as the participant's do.
#pragma once

#include "platform/window.h"

namespace platform::testing {

inline bool PostKey(Window& window, Key key) { return window.PostMessage(WM_KEYDOWN, key); }
inline bool PostKeyUp(Window& window, Key key) { return window.PostMessage(WM_KEYUP, key); }
// A button going down at `at`, in client pixels.
inline bool PostPress(Window& window, PointerButton button, Point at) {
  const bool left = button == PointerButton::Left;
  return window.PostMessage(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, left ? MK_LBUTTON : MK_RBUTTON,
                            MAKELPARAM(at.x, at.y));
}

}  // namespace platform::testing
