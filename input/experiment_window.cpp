#include "input/experiment_window.h"

#include "platform/message_queue.h"

ExperimentWindow g_experimentWindow;

namespace {
POINT PointFrom(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
}  // namespace

// The object is made before the window system runs, when no input device is
// known yet; the digitizer is asked once, when the window is first created.
LRESULT ExperimentWindow::OnCreate(WPARAM wParam, LPARAM lParam) {
  if (!m_touchReadyKnown) {
    m_touchReady = platform::TouchScreenReady();
    m_touchReadyKnown = true;
  }
  return DisplayWindow::OnCreate(wParam, lParam);
}

const CWnd::MessageMap* ExperimentWindow::ClassMessageMap() {
  // clang-format off
  static const MessageMapEntry kEntries[] = {
      OnMessage(WM_CREATE, &ExperimentWindow::OnCreate),
      OnMessage(WM_ACTIVATE, &ExperimentWindow::OnActivate),
      OnMessage(WM_TOUCH, &ExperimentWindow::OnTouch),
      OnMessage(WM_CLOSE, &ExperimentWindow::OnClose),
      OnMessage(WM_LBUTTONDOWN, &ExperimentWindow::OnLButtonDown),
      OnMessage(WM_LBUTTONUP, &ExperimentWindow::OnLButtonUp),
      OnMessage(WM_MOUSEMOVE, &ExperimentWindow::OnMouseMove),
      OnMessage(WM_DESTROY, &ExperimentWindow::OnDestroy),
      OnMessage(WM_RBUTTONDOWN, &ExperimentWindow::OnRButtonDown),
      OnMessage(WM_RBUTTONUP, &ExperimentWindow::OnRButtonUp),
      OnMessage(WM_KEYDOWN, &ExperimentWindow::OnKeyDown),
      OnMessage(WM_KEYUP, &ExperimentWindow::OnKeyUp),
  };
  // clang-format on
  static const MessageMap map{DisplayWindow::ClassMessageMap(), kEntries, std::size(kEntries)};
  return &map;
}

void ExperimentWindow::ResetInput() {
  m_contact = false;
  m_touchPoints = false;
  m_buttons = 0;
  ForgetPress();
  m_key = 0;
  m_points.clear();
  m_touchInputs.clear();
}

// Touch is registered while the window is active.
LRESULT ExperimentWindow::OnActivate(WPARAM state, LPARAM) {
  const WPARAM activation = LOWORD(state);
  if ((activation == WA_ACTIVE || activation == WA_CLICKACTIVE) && m_touchReady && !m_touchRegistered) {
    RegisterTouchWindow(this, 0);
    m_touchRegistered = true;
  }
  if (activation == WA_INACTIVE && m_touchReady && m_touchRegistered) {
    UnregisterTouchWindow(this);
    m_touchRegistered = false;
  }
  return 0;
}

LRESULT ExperimentWindow::OnTouch(WPARAM count, LPARAM handle) {
  const UINT inputs = LOWORD(count);
  m_contact = true;
  m_touchInputs.assign(inputs, TOUCHINPUT{});
  if (inputs == 0 || !GetTouchInputInfo(handle, inputs, m_touchInputs.data(), sizeof(TOUCHINPUT))) return -1;
  m_points.clear();
  for (const TOUCHINPUT& input : m_touchInputs) {
    // Hundredths of a pixel; the division truncates toward zero.
    if ((input.dwFlags & TOUCHEVENTF_UP) == 0) m_points.push_back({input.x / 100, input.y / 100});
  }
  m_touchPoints = !m_points.empty();
  m_contact = m_touchPoints;
  CloseTouchInputHandle(handle);
  return 0;
}

LRESULT ExperimentWindow::ButtonDown(std::int32_t button, LPARAM point) {
  // One contact at a time: a second button (or a button during a touch)
  // is not recorded.
  if (m_contact) return 0;
  m_buttons |= button;
  m_contact = true;
  StampPress();
  m_points.assign(1, PointFrom(point));
  return 0;
}

// The answer keeps the stamps of the press itself, not of the poll that
// found it.
void ExperimentWindow::StampPress() {
  const MSG* press = GetCurrentMessage();
  m_pressNs = press != nullptr ? press->receivedNs : -1;
  m_pressServerTime = press != nullptr ? press->serverTime : 0;
}

void ExperimentWindow::ForgetPress() {
  m_pressNs = -1;
  m_pressServerTime = 0;
}

LRESULT ExperimentWindow::ButtonUp(std::int32_t button) {
  if (!m_contact) return 0;
  m_buttons &= ~button;
  if (m_buttons == 0) ForgetPress();
  m_contact = false;
  m_points.clear();
  return 0;
}

LRESULT ExperimentWindow::OnMouseMove(WPARAM, LPARAM point) {
  if (m_buttons == 0) return 0;
  m_contact = true;
  m_points.assign(1, PointFrom(point));
  return 0;
}

// The touch registration goes with the window: the window of the next
// experiment registers again when it becomes active. (Destruction removes the
// window before its loss of focus could reach it as a deactivation.)
LRESULT ExperimentWindow::OnDestroy(WPARAM, LPARAM) {
  ReleaseDisplay();
  m_touchRegistered = false;
  m_contact = false;
  m_touchInputs.clear();
  m_points.clear();
  return 0;
}

LRESULT ExperimentWindow::OnKeyDown(WPARAM vk, LPARAM) {
  m_key = static_cast<std::uint32_t>(vk);
  return 0;
}

LRESULT ExperimentWindow::OnKeyUp(WPARAM, LPARAM) {
  m_key = 0;
  return 0;
}
