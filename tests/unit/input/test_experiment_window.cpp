// The experiment window's input state: which button presses, moves, touches
// and keys it records, as the trials poll it between their message pumps.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "hooks.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"
#include "platform/monotonic_clock.h"
#include "platform/touch.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// One thing that happens to the window: a posted input message, or a call of
// ResetInput by the trial.
struct Event {
  UINT message = 0;  // 0: ResetInput
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::vector<platform::TouchInput> touch;
};

Event Mouse(UINT message, WPARAM buttonsHeld, int x, int y) { return {message, buttonsHeld, MAKELPARAM(x, y), {}}; }
Event LDown(int x, int y) { return Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x, y); }
Event RDown(int x, int y) { return Mouse(WM_RBUTTONDOWN, MK_RBUTTON, x, y); }
Event LUp() { return Mouse(WM_LBUTTONUP, 0, 0, 0); }
Event RUp() { return Mouse(WM_RBUTTONUP, 0, 0, 0); }
Event Move(int x, int y) { return Mouse(WM_MOUSEMOVE, 0, x, y); }
Event KeyDown(platform::Key vk) { return {WM_KEYDOWN, vk, 1, {}}; }
Event KeyUp(platform::Key vk) { return {WM_KEYUP, vk, 1, {}}; }
Event Reset() { return {}; }
// Touch inputs: coordinates in hundredths of a screen pixel.
platform::TouchInput Down(std::int32_t x, std::int32_t y) { return {x, y, 1, TOUCHEVENTF_DOWN}; }
platform::TouchInput Moved(std::int32_t x, std::int32_t y) { return {x, y, 2, TOUCHEVENTF_MOVE}; }
platform::TouchInput Up(std::int32_t x, std::int32_t y) { return {x, y, 3, TOUCHEVENTF_UP}; }
Event Touch(std::vector<platform::TouchInput> inputs) { return {WM_TOUCH, 0, 0, std::move(inputs)}; }

// Dispatches every queued message, as a trial's pump does; the result of the
// last one dispatched.
LRESULT Pump() {
  LRESULT result = 0;
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) result = DispatchMessage(&msg);
  return result;
}

Points PointsOf(const ExperimentWindow& window) {
  Points points;
  for (const platform::Point& p : window.m_points) points.emplace_back(p.x, p.y);
  return points;
}

class ExperimentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Create()); }
  void TearDown() override {
    m_window.Destroy();
    Pump();
  }

  bool Create() {
    return m_window.CreateSurface("", "Experiment Window", platform::Rect{0, 0, 1280, 1024}, nullptr,
                                  platform::Visibility::Hidden);
  }

  // Input is posted and waits in the queue, as the window system delivers it;
  // a ResetInput comes between two pumps.
  void Deliver(const std::vector<Event>& events) {
    for (const Event& event : events) {
      if (event.message == 0) {
        Pump();
        m_window.ResetInput();
      } else if (event.message == WM_TOUCH) {
        platform::testing::PostTouchMessage(m_window, event.touch);
      } else {
        ASSERT_TRUE(m_window.PostMessage(event.message, event.wParam, event.lParam));
      }
    }
    Pump();
  }

  bool Registered() const { return platform::testing::TouchRegistered(m_window); }

  ExperimentWindow m_window;
};

struct StateCase {
  const char* name;
  std::vector<Event> events;
  std::int32_t buttons;
  bool contact;
  Points points;
  bool touchPoints = false;
};

TEST_F(ExperimentWindowTest, ButtonsMovesAndTouchesFollowTheStateTable) {
  const StateCase cases[] = {
      {"left down", {LDown(10, 20)}, 1, true, {{10, 20}}},
      {"a second button while one is down is not recorded", {LDown(10, 20), RDown(30, 40)}, 1, true, {{10, 20}}},
      {"releasing the recorded button", {LDown(10, 20), RDown(30, 40), LUp()}, 0, false, {}},
      {"right drag", {RDown(5, 6), Move(30, 40)}, 2, true, {{30, 40}}},
      {"right drag released", {RDown(5, 6), Move(30, 40), RUp()}, 0, false, {}},
      {"a move with no button is ignored", {Move(30, 40)}, 0, false, {}},
      {"a release with no contact is ignored", {LUp(), RUp()}, 0, false, {}},
      // The other button's release ends the contact and clears only its own
      // flag; the left flag stays until a move brings the contact back.
      {"the other button's release ends the contact", {LDown(1, 2), RUp()}, 1, false, {}},
      {"then the left release is ignored", {LDown(1, 2), RUp(), LUp()}, 1, false, {}},
      {"a move while a flag is set makes contact", {LDown(1, 2), RUp(), Move(7, 8)}, 1, true, {{7, 8}}},
      {"a release after ResetInput changes nothing", {LDown(1, 2), Reset(), LUp()}, 0, false, {}},
      {"a press after that is recorded", {LDown(1, 2), Reset(), LUp(), RDown(3, 4)}, 2, true, {{3, 4}}},
      {"client points left of and above the window", {LDown(-5, -7)}, 1, true, {{-5, -7}}},
      // Touch: points in hundredths of a pixel, truncated toward zero; never a
      // button flag.
      {"touch down", {Touch({Down(64050, 51299)})}, 0, true, {{640, 512}}, true},
      {"touch points lifted are left out",
       {Touch({Moved(100, 250), Up(30050, 40099), Down(-150, -199)})},
       0,
       true,
       {{1, 2}, {-1, -1}},
       true},
      {"touch with every point up", {Touch({Down(500, 600)}), Touch({Up(500, 600)})}, 0, false, {}, false},
      {"touch up keeps the button flag", {LDown(1, 1), Touch({Up(500, 600)})}, 1, false, {}, false},
      {"touch while a button is down replaces the points",
       {LDown(1, 1), Touch({Down(500, 600)})},
       1,
       true,
       {{5, 6}},
       true},
      {"a button-down during a touch is ignored", {Touch({Down(500, 600)}), LDown(1, 1)}, 0, true, {{5, 6}}, true},
      {"ResetInput forgets everything",
       {LDown(1, 1), Touch({Down(500, 600)}), KeyDown(platform::key::Space), Reset()},
       0,
       false,
       {}},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_window.ResetInput();
    Deliver(c.events);
    EXPECT_EQ(m_window.Input().buttons, c.buttons);
    EXPECT_EQ(m_window.m_contact, c.contact);
    EXPECT_EQ(PointsOf(m_window), c.points);
    EXPECT_EQ(m_window.m_touchPoints, c.touchPoints);
    EXPECT_EQ(m_window.Input().key, 0u) << "no key was left down";
  }
}

struct KeyCase {
  const char* name;
  std::vector<Event> events;
  platform::Key key;
};

TEST_F(ExperimentWindowTest, TheKeyIsTheLastKeyDownUntilAnyKeyGoesUp) {
  const KeyCase cases[] = {
      {"space down", {KeyDown(platform::key::Space)}, platform::key::Space},
      {"repeated key-downs",
       {KeyDown(platform::key::Space), KeyDown(platform::key::Space), KeyDown(platform::key::Space)},
       platform::key::Space},
      {"another key's release", {KeyDown(platform::key::Space), KeyUp('A')}, 0},
      {"a second key down while the first is held", {KeyDown(platform::key::Space), KeyDown('A')}, 'A'},
      {"down after up", {KeyDown('A'), KeyUp('A'), KeyDown(platform::key::Escape)}, platform::key::Escape},
      {"a key-up alone", {KeyUp(platform::key::Space)}, 0},
      {"ResetInput", {KeyDown(platform::key::Escape), Reset()}, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    m_window.ResetInput();
    Deliver(c.events);
    EXPECT_EQ(m_window.Input().key, c.key);
  }
  // Keys leave the buttons alone, and buttons the key.
  m_window.ResetInput();
  Deliver({LDown(1, 1), KeyDown(platform::key::Space), KeyUp(platform::key::Space), KeyDown('B'), LUp()});
  EXPECT_EQ(m_window.Input().buttons, 0);
  EXPECT_EQ(m_window.Input().key, static_cast<platform::Key>('B'));
}

TEST_F(ExperimentWindowTest, ATouchMessageWithoutReadableInputsIsRefused) {
  platform::testing::PostTouchMessage(m_window, {Down(500, 600)});
  EXPECT_EQ(Pump(), 0);

  // No inputs, then a handle that names none: both refused, the points kept.
  platform::testing::PostTouchMessage(m_window, {});
  EXPECT_EQ(Pump(), -1);
  ASSERT_TRUE(m_window.PostMessage(WM_TOUCH, 1, 987654321));
  EXPECT_EQ(Pump(), -1);
  EXPECT_EQ(PointsOf(m_window), (Points{{5, 6}}));
  EXPECT_TRUE(m_window.m_contact);
  EXPECT_EQ(m_window.Input().buttons, 0);
}

TEST_F(ExperimentWindowTest, TouchRegistrationFollowsActivationOnlyWithAReadyDigitizer) {
  // The test machine has no touch screen: activation registers nothing.
  ASSERT_FALSE(m_window.m_touchReady);
  m_window.SendMessage(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_FALSE(m_window.m_touchRegistered);
  EXPECT_FALSE(Registered());

  m_window.m_touchReady = true;
  const std::pair<WPARAM, bool> steps[] = {
      {WA_ACTIVE, true}, {WA_INACTIVE, false}, {WA_CLICKACTIVE, true}, {WA_ACTIVE, true}, {WA_INACTIVE, false},
  };
  for (const auto& [state, registered] : steps) {
    SCOPED_TRACE(state);
    m_window.SendMessage(WM_ACTIVATE, state);
    EXPECT_EQ(m_window.m_touchRegistered, registered);
    EXPECT_EQ(Registered(), registered);
  }
}

// The registration belongs to the window: the window of the next experiment
// is registered again when it becomes active.
TEST_F(ExperimentWindowTest, TheNextExperimentsWindowIsRegisteredAgain) {
  m_window.m_touchReady = true;
  m_window.SendMessage(WM_ACTIVATE, WA_ACTIVE);
  ASSERT_TRUE(Registered());
  m_window.Destroy();

  ASSERT_TRUE(Create());
  EXPECT_TRUE(m_window.m_touchReady) << "readiness is read once";
  m_window.SendMessage(WM_ACTIVATE, WA_ACTIVE);
  EXPECT_TRUE(m_window.m_touchRegistered);
  EXPECT_TRUE(Registered());
}

TEST_F(ExperimentWindowTest, CloseIsIgnoredAndDestroyForgetsTheContact) {
  ASSERT_TRUE(m_window.InitDisplay());
  m_window.Close();
  EXPECT_TRUE(m_window.HasWindow());

  Deliver({Touch({Down(500, 600), Moved(700, 800)}), KeyDown(platform::key::Space)});
  ASSERT_EQ(m_window.m_touchInputs.size(), 2u);
  m_window.Destroy();
  EXPECT_FALSE(m_window.m_contact);
  EXPECT_TRUE(m_window.m_points.empty());
  EXPECT_TRUE(m_window.m_touchInputs.empty());
  EXPECT_EQ(m_window.m_textures.Count(), 0);
  EXPECT_EQ(m_window.m_device, nullptr);
  ASSERT_TRUE(Create());
}

// The answer of a trial keeps when its press came, not when a pump got to it.
TEST_F(ExperimentWindowTest, AButtonKeepsTheStampOfItsPressUntilItGoesUp) {
  ASSERT_TRUE(m_window.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0));
  platform::QueuedMessage press;
  ASSERT_TRUE(PeekMessage(&press, nullptr, 0, 0, PM_NOREMOVE));
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  Pump();
  EXPECT_EQ(m_window.Input().arrivedNs, press.receivedNs);
  EXPECT_LE(press.receivedNs + 2'000'000, platform::MonotonicNs());

  Deliver({RDown(1, 1)});
  EXPECT_EQ(m_window.Input().arrivedNs, press.receivedNs) << "an ignored second button leaves the first one's stamp";
  Deliver({LUp()});
  EXPECT_EQ(m_window.Input().arrivedNs, -1);

  // A press handed straight to the handler came through no queue.
  m_window.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(m_window.Input().buttons, Press::kLeftButton);
  EXPECT_EQ(m_window.Input().arrivedNs, -1);
}

}  // namespace
