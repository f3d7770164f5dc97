#include "input/touch_wnd.h"

#include "platform/message_queue.h"

CTouchWnd g_experimentWindow;

namespace {
POINT PointFrom(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
}  // namespace

// The object is made before the window system runs, when no input device is
// known yet; the digitizer is asked once, when the window is first created.
LRESULT CTouchWnd::OnCreate(WPARAM wParam, LPARAM lParam) {
  if (!m_bTouchReadyKnown) {
    m_bTouchReady = (GetSystemMetrics(SM_DIGITIZER) & NID_READY) != 0;
    m_bTouchReadyKnown = true;
  }
  return CDXWnd::OnCreate(wParam, lParam);
}

const CWnd::MessageMap* CTouchWnd::ClassMessageMap() {
  // clang-format off
  static const MessageMapEntry kEntries[] = {
      OnMessage(WM_CREATE, &CTouchWnd::OnCreate),
      OnMessage(WM_ACTIVATE, &CTouchWnd::OnActivate),
      OnMessage(WM_TOUCH, &CTouchWnd::OnTouch),
      OnMessage(WM_CLOSE, &CTouchWnd::OnClose),
      OnMessage(WM_LBUTTONDOWN, &CTouchWnd::OnLButtonDown),
      OnMessage(WM_LBUTTONUP, &CTouchWnd::OnLButtonUp),
      OnMessage(WM_MOUSEMOVE, &CTouchWnd::OnMouseMove),
      OnMessage(WM_DESTROY, &CTouchWnd::OnDestroy),
      OnMessage(WM_RBUTTONDOWN, &CTouchWnd::OnRButtonDown),
      OnMessage(WM_RBUTTONUP, &CTouchWnd::OnRButtonUp),
      OnMessage(WM_KEYDOWN, &CTouchWnd::OnKeyDown),
      OnMessage(WM_KEYUP, &CTouchWnd::OnKeyUp),
  };
  // clang-format on
  static const MessageMap map{CDXWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
  return &map;
}

void CTouchWnd::ResetInput() {
  m_bContact = false;
  m_bTouchPoints = false;
  m_nButtons = 0;
  ForgetPress();
  m_nKey = 0;
  m_pPoints.clear();
  m_pTouchInputs.clear();
}

// Touch is registered while the window is active.
LRESULT CTouchWnd::OnActivate(WPARAM state, LPARAM) {
  const WPARAM activation = LOWORD(state);
  if ((activation == WA_ACTIVE || activation == WA_CLICKACTIVE) && m_bTouchReady && !m_bTouchRegistered) {
    RegisterTouchWindow(this, 0);
    m_bTouchRegistered = true;
  }
  if (activation == WA_INACTIVE && m_bTouchReady && m_bTouchRegistered) {
    UnregisterTouchWindow(this);
    m_bTouchRegistered = false;
  }
  return 0;
}

LRESULT CTouchWnd::OnTouch(WPARAM count, LPARAM handle) {
  const UINT inputs = LOWORD(count);
  m_bContact = true;
  m_pTouchInputs.assign(inputs, TOUCHINPUT{});
  if (inputs == 0 || !GetTouchInputInfo(handle, inputs, m_pTouchInputs.data(), sizeof(TOUCHINPUT))) return -1;
  m_pPoints.clear();
  for (const TOUCHINPUT& input : m_pTouchInputs) {
    // Hundredths of a pixel; the division truncates toward zero.
    if ((input.dwFlags & TOUCHEVENTF_UP) == 0) m_pPoints.push_back({input.x / 100, input.y / 100});
  }
  m_bTouchPoints = !m_pPoints.empty();
  m_bContact = m_bTouchPoints;
  CloseTouchInputHandle(handle);
  return 0;
}

LRESULT CTouchWnd::ButtonDown(std::int32_t button, LPARAM point) {
  // One contact at a time: a second button (or a button during a touch)
  // is not recorded.
  if (m_bContact) return 0;
  m_nButtons |= button;
  m_bContact = true;
  StampPress();
  m_pPoints.assign(1, PointFrom(point));
  return 0;
}

// The answer keeps the stamps of the press itself, not of the poll that
// found it.
void CTouchWnd::StampPress() {
  const MSG* press = GetCurrentMessage();
  m_nPressNs = press != nullptr ? press->receivedNs : -1;
  m_dwPressServerTime = press != nullptr ? press->serverTime : 0;
}

void CTouchWnd::ForgetPress() {
  m_nPressNs = -1;
  m_dwPressServerTime = 0;
}

LRESULT CTouchWnd::ButtonUp(std::int32_t button) {
  if (!m_bContact) return 0;
  m_nButtons &= ~button;
  if (m_nButtons == 0) ForgetPress();
  m_bContact = false;
  m_pPoints.clear();
  return 0;
}

LRESULT CTouchWnd::OnMouseMove(WPARAM, LPARAM point) {
  if (m_nButtons == 0) return 0;
  m_bContact = true;
  m_pPoints.assign(1, PointFrom(point));
  return 0;
}

// The touch registration goes with the window: the window of the next
// experiment registers again when it becomes active. (Destruction removes the
// window before its loss of focus could reach it as a deactivation.)
LRESULT CTouchWnd::OnDestroy(WPARAM, LPARAM) {
  ReleaseDisplay();
  m_bTouchRegistered = false;
  m_bContact = false;
  m_pTouchInputs.clear();
  m_pPoints.clear();
  return 0;
}

LRESULT CTouchWnd::OnKeyDown(WPARAM vk, LPARAM) {
  m_nKey = static_cast<std::uint32_t>(vk);
  return 0;
}

LRESULT CTouchWnd::OnKeyUp(WPARAM, LPARAM) {
  m_nKey = 0;
  return 0;
}
