// The experiment window: a display window that records the input a trial
// polls between its message pumps: the last key that went down, which mouse
// buttons are down, and the current contact points of the mouse or a touch
// screen. Only mouse buttons set the button flags: a touch can neither answer
// a trial nor end its fixation.
#pragma once

#include <cstdint>
#include <vector>

#include "display/display_window.h"
#include "platform/touch.h"

class ExperimentWindow : public DisplayWindow {
 public:
  static constexpr std::int32_t kLeftButton = 1;
  static constexpr std::int32_t kRightButton = 2;

  ExperimentWindow() = default;
  ~ExperimentWindow() override = default;

  // Forgets the key, the buttons, the contact and the points.
  void ResetInput();

  bool m_touchReady = false;       // a touch digitizer is ready
  bool m_touchReadyKnown = false;  // the digitizer has been asked
  bool m_touchRegistered = false;  // the window is registered for touch
  bool m_contact = false;          // while set, mouse button-downs are ignored
  bool m_touchPoints = false;      // the last touch message left a point down
  std::int32_t m_buttons = 0;      // kLeftButton | kRightButton
  // The button-down that set m_buttons: when it reached the program
  // (nanoseconds of CLOCK_MONOTONIC; -1 when the message was sent, not
  // queued, or no button is recorded) and the X server's time of it (ms).
  std::int64_t m_pressNs = -1;
  DWORD m_pressServerTime = 0;
  std::uint32_t m_key = 0;                // last key down; 0 after any key-up
  std::vector<POINT> m_points;            // current contact points, pixels
  std::vector<TOUCHINPUT> m_touchInputs;  // inputs of the last touch message

 protected:
  static const MessageMap* ClassMessageMap();
  const MessageMap* GetMessageMap() const override { return ClassMessageMap(); }

 private:
  LRESULT OnCreate(WPARAM, LPARAM);
  LRESULT OnActivate(WPARAM state, LPARAM);
  LRESULT OnTouch(WPARAM count, LPARAM handle);
  LRESULT OnLButtonDown(WPARAM, LPARAM point) { return ButtonDown(kLeftButton, point); }
  LRESULT OnLButtonUp(WPARAM, LPARAM) { return ButtonUp(kLeftButton); }
  LRESULT OnRButtonDown(WPARAM, LPARAM point) { return ButtonDown(kRightButton, point); }
  LRESULT OnRButtonUp(WPARAM, LPARAM) { return ButtonUp(kRightButton); }
  LRESULT OnMouseMove(WPARAM, LPARAM point);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnKeyDown(WPARAM vk, LPARAM);
  LRESULT OnKeyUp(WPARAM, LPARAM);

  LRESULT ButtonDown(std::int32_t button, LPARAM point);
  LRESULT ButtonUp(std::int32_t button);
  void StampPress();
  void ForgetPress();
};

// The one experiment window; its window exists only during an experiment.
extern ExperimentWindow g_experimentWindow;
