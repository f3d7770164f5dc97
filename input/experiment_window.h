// The experiment window: a display window that records the input a trial
// polls between its message pumps: the last key that went down, which mouse
// buttons are down, and the current contact points of the mouse or a touch
// screen. Only mouse buttons set the button flags: a touch can neither answer
// a trial nor end its fixation.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/display_window.h"
#include "input/press.h"
#include "platform/touch.h"

class ExperimentWindow : public DisplayWindow {
 public:
  ExperimentWindow() = default;
  ~ExperimentWindow() override = default;

  // The key, the buttons and their press as the handlers left them.
  const Press& Input() const { return m_press; }
  // Forgets the key, the buttons, the contact and the points.
  void ResetInput();
  // Forgets the key alone: the buttons and their press stay.
  void ForgetKey() { m_press.key = 0; }

  bool m_touchReady = false;                        // a touch digitizer is ready
  bool m_touchReadyKnown = false;                   // the digitizer has been asked
  bool m_touchRegistered = false;                   // the window is registered for touch
  bool m_contact = false;                           // while set, mouse button-downs are ignored
  bool m_touchPoints = false;                       // the last touch message left a point down
  std::vector<platform::Point> m_points;            // current contact points, pixels
  std::vector<platform::TouchInput> m_touchInputs;  // inputs of the last touch message

 protected:
  bool OnCreate() override;
  void OnActivate(bool active) override;
  bool OnTouch(std::span<const platform::TouchInput> inputs, bool readable) override;
  void OnPress(platform::PointerButton button, platform::Point at, std::int64_t arrivedNs) override;
  void OnRelease(platform::PointerButton button) override;
  void OnPointerMove(platform::Point at) override;
  void OnDestroy() override;
  void OnKey(platform::Key key, std::int64_t arrivedNs) override;
  void OnKeyUp(platform::Key key) override;

 private:
  Press m_press;
};
