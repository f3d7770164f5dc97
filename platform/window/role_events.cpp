// The one table that turns a window message into the role handler it stands
// for, cracking wParam and lParam here so that no window outside the platform
// sees them.
#include <vector>

#include "platform/message_queue.h"
#include "platform/touch.h"
#include "platform/window.h"

namespace {

POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

platform::SizeKind SizeKindOf(WPARAM sizeType) {
  switch (sizeType) {
    case SIZE_RESTORED: return platform::SizeKind::Restored;
    case SIZE_MINIMIZED: return platform::SizeKind::Minimized;
    case SIZE_MAXIMIZED: return platform::SizeKind::Maximized;
    default: return platform::SizeKind::Other;
  }
}

// When the input being handled reached the program: the stamp of the queued
// message being dispatched; -1 for input handed straight to the window.
std::int64_t ArrivedNs() {
  const MSG* current = GetCurrentMessage();
  return current != nullptr ? current->receivedNs : -1;
}

}  // namespace

// The touch message's inputs are read before the handler runs and its handle
// closed after, once they were read.
bool CWnd::DispatchToRole(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  using platform::PointerButton;
  result = 0;
  switch (message) {
    case WM_CREATE: result = OnCreate() ? 0 : -1; return true;
    case WM_DESTROY: OnDestroy(); return true;
    case WM_CLOSE: OnClose(); return true;
    case WM_ACTIVATE: {
      const WPARAM state = LOWORD(wParam);
      if (state == WA_ACTIVE || state == WA_CLICKACTIVE) OnActivate(true);
      if (state == WA_INACTIVE) OnActivate(false);
      return true;
    }
    case WM_SETFOCUS: OnFocus(); return true;
    case WM_SIZE:
      OnResize(SizeKindOf(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
               HIWORD(static_cast<std::uintptr_t>(lParam)));
      return true;
    case WM_PAINT: OnPaint(); return true;
    case WM_COMMAND: OnCommand(LOWORD(wParam)); return true;
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam), ArrivedNs()); return true;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam)); return true;
    case WM_LBUTTONDOWN: OnPress(PointerButton::Left, PointOf(lParam), ArrivedNs()); return true;
    case WM_RBUTTONDOWN: OnPress(PointerButton::Right, PointOf(lParam), ArrivedNs()); return true;
    case WM_LBUTTONUP: OnRelease(PointerButton::Left); return true;
    case WM_RBUTTONUP: OnRelease(PointerButton::Right); return true;
    case WM_MOUSEMOVE: OnPointerMove(PointOf(lParam)); return true;
    case WM_TOUCH: {
      const UINT count = LOWORD(wParam);
      std::vector<TOUCHINPUT> inputs(count);
      const bool readable =
          count != 0 && GetTouchInputInfo(lParam, count, inputs.data(), static_cast<int>(sizeof(TOUCHINPUT)));
      result = OnTouch(inputs, readable) ? 0 : -1;
      if (readable) CloseTouchInputHandle(lParam);
      return true;
    }
    default: return false;
  }
}
