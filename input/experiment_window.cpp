#include "input/experiment_window.h"

namespace {
std::int32_t FlagOf(platform::PointerButton button) {
  return button == platform::PointerButton::Left ? Press::kLeftButton : Press::kRightButton;
}
}  // namespace

// The object is made before the window system runs, when no input device is
// known yet; the digitizer is asked once, when the window is first created.
bool ExperimentWindow::OnCreate() {
  if (!m_touchReadyKnown) {
    m_touchReady = platform::TouchScreenReady();
    m_touchReadyKnown = true;
  }
  return DisplayWindow::OnCreate();
}

void ExperimentWindow::ResetInput() {
  m_contact = false;
  m_touchPoints = false;
  m_press = {};
  m_points.clear();
  m_touchInputs.clear();
}

// Touch is registered while the window is active.
void ExperimentWindow::OnActivate(bool active) {
  if (active && m_touchReady && !m_touchRegistered) {
    RegisterTouchWindow(this, 0);
    m_touchRegistered = true;
  }
  if (!active && m_touchReady && m_touchRegistered) {
    UnregisterTouchWindow(this);
    m_touchRegistered = false;
  }
}

bool ExperimentWindow::OnTouch(std::span<const platform::TouchInput> inputs, bool readable) {
  m_contact = true;
  m_touchInputs.assign(inputs.begin(), inputs.end());
  if (!readable) return false;
  m_points.clear();
  for (const platform::TouchInput& input : m_touchInputs) {
    // Hundredths of a pixel; the division truncates toward zero.
    if ((input.dwFlags & TOUCHEVENTF_UP) == 0) m_points.push_back({input.x / 100, input.y / 100});
  }
  m_touchPoints = !m_points.empty();
  m_contact = m_touchPoints;
  return true;
}

// The answer keeps the stamp of the press itself, not of the poll that
// found it. One contact at a time: a second button (or a button during a
// touch) is not recorded.
void ExperimentWindow::OnPress(platform::PointerButton button, platform::Point at, std::int64_t arrivedNs) {
  if (m_contact) return;
  m_press.buttons |= FlagOf(button);
  m_press.at = at;
  m_press.arrivedNs = arrivedNs;
  m_contact = true;
  m_points.assign(1, at);
}

void ExperimentWindow::OnRelease(platform::PointerButton button) {
  if (!m_contact) return;
  m_press.buttons &= ~FlagOf(button);
  if (m_press.buttons == 0) {
    m_press.at = {};
    m_press.arrivedNs = -1;
  }
  m_contact = false;
  m_points.clear();
}

void ExperimentWindow::OnPointerMove(platform::Point at) {
  if (m_press.buttons == 0) return;
  m_contact = true;
  m_points.assign(1, at);
}

// The touch registration goes with the window: the window of the next
// experiment registers again when it becomes active. (Destruction removes the
// window before its loss of focus could reach it as a deactivation.)
void ExperimentWindow::OnDestroy() {
  ReleaseDisplay();
  m_touchRegistered = false;
  m_contact = false;
  m_touchInputs.clear();
  m_points.clear();
}

void ExperimentWindow::OnKey(platform::Key key, std::int64_t /*arrivedNs*/) { m_press.key = key; }

void ExperimentWindow::OnKeyUp(platform::Key /*key*/) { m_press.key = 0; }
