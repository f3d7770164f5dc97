// Touch input: registration and the points of WM_TOUCH
// (wParam: the number of inputs in its low word; lParam: the handle).
#pragma once

#include "platform/system.h"
#include "platform/win_types.h"

inline constexpr DWORD TOUCHEVENTF_MOVE = 0x0001;
inline constexpr DWORD TOUCHEVENTF_DOWN = 0x0002;
inline constexpr DWORD TOUCHEVENTF_UP = 0x0004;

struct TOUCHINPUT {
  std::int32_t x = 0;  // hundredths of a screen pixel
  std::int32_t y = 0;
  DWORD dwID = 0;
  DWORD dwFlags = 0;
};

namespace platform {
// One point of a touch message, as OnTouch hears it.
using TouchInput = ::TOUCHINPUT;
}  // namespace platform

bool RegisterTouchWindow(CWnd* wnd, UINT flags);
bool UnregisterTouchWindow(CWnd* wnd);
// Copies up to `count` inputs of the touch message's handle; false for an
// unknown handle.
bool GetTouchInputInfo(LPARAM handle, UINT count, TOUCHINPUT* inputs, int recordSize);
bool CloseTouchInputHandle(LPARAM handle);
