// The program's own threads against a real X server with Present (Xvfb),
// under ThreadSanitizer: the thread that hears a window's Present
// completions and runs each frame's onset marker (the trigger byte, then the
// key-down through XTest), the trigger port's pulse thread that writes the
// zeros, the listener that stamps each key's arrival, and the trial's
// thread, which reads the same completions' state, lets the key up and
// looks the key's arrival up, as a trial does. The frames are presented as
// the X Present device presents them: expected first, then handed over for
// the next refresh.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "experiment/trial/marker_keys.h"
#include "experiment/trial/trigger_port.h"
#include "platform/gfx/present_completions.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "platform/x11/input_arrival.h"
#include "trigger_box.h"

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

// A mapped window with the keyboard focus and two pixmaps to present in
// turn, on a connection of the test's own, as the program's window is on
// Qt's.
class PresentWindow {
 public:
  PresentWindow() : m_c(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(m_c)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
    m_window = xcb_generate_id(m_c);
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, kSize, kSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(m_c, m_window);
    for (xcb_pixmap_t& pixmap : m_pixmaps) {
      pixmap = xcb_generate_id(m_c);
      xcb_create_pixmap(m_c, screen->root_depth, pixmap, m_window, kSize, kSize);
    }
    xcb_flush(m_c);
    // Focus can be given only to a window the server shows.
    if (NextEvent(XCB_EXPOSE, 10 * kSecondNs) == nullptr) return;
    xcb_set_input_focus(m_c, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
    xcb_flush(m_c);
    m_ready = true;
  }
  ~PresentWindow() { xcb_disconnect(m_c); }
  PresentWindow(const PresentWindow&) = delete;
  PresentWindow& operator=(const PresentWindow&) = delete;

  bool Ready() const { return m_ready; }
  xcb_connection_t* Connection() const { return m_c; }
  xcb_window_t Window() const { return m_window; }
  std::set<xcb_pixmap_t> Pixmaps() const { return {m_pixmaps.begin(), m_pixmaps.end()}; }

  // The next event of `type` on the window within `waitNs`; null when none came.
  std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> NextEvent(std::uint8_t type, std::int64_t waitNs) {
    const std::int64_t giveUp = platform::MonotonicNs() + waitNs;
    while (platform::MonotonicNs() < giveUp) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(m_c), &std::free);
      if (event && (event->response_type & 0x7F) == type) return event;
      if (!event) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return {nullptr, &std::free};
  }

 private:
  static constexpr std::uint16_t kSize = 64;
  xcb_connection_t* m_c;
  xcb_window_t m_window = 0;
  std::array<xcb_pixmap_t, 2> m_pixmaps{};
  bool m_ready = false;
};

class OnsetThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_window.Ready()) << "no X server with a window to present to on $DISPLAY";
    ASSERT_TRUE(m_trigger.Open());
    ASSERT_TRUE(platform::StartArrivalListener()) << "no XInput 2 on $DISPLAY";
    m_completions = std::make_unique<platform::PresentCompletions>(m_window.Connection(), m_window.Window());
  }
  void TearDown() override {
    m_completions.reset();
    platform::StopArrivalListener();
    m_trigger.Close();
  }

  // One frame for the refresh after the server's current one, with the
  // marker as its onset action, expected before it is handed over.
  void PresentFrame(const OnsetMarker& marker) {
    const std::optional<xcb_pixmap_t> pixmap = m_completions->WaitForFree(m_window.Pixmaps(), kSecondNs);
    ASSERT_TRUE(pixmap) << "the server kept both pixmaps";
    const std::int64_t current = m_completions->WaitForMsc(NextSerial(), kSecondNs);
    ASSERT_NE(current, platform::kUnknownMsc) << "the server did not say its refresh count";
    const std::uint32_t serial = NextSerial();
    m_completions->Expect(serial, *pixmap, current + 1, platform::MonotonicNs(), marker.AtOnset());
    xcb_present_pixmap(m_window.Connection(), m_window.Window(), *pixmap, serial, 0, 0, 0, 0, 0, 0, 0,
                       XCB_PRESENT_OPTION_NONE, static_cast<std::uint64_t>(current + 1), 0, 0, 0, nullptr);
    xcb_flush(m_window.Connection());
  }

  // What the trial's thread reads while it waits for the frame: the state
  // the completions' thread writes.
  void WatchUntilShown() {
    while (!m_completions->Shown()) {
      static_cast<void>(m_completions->LastPresent());
      static_cast<void>(m_completions->RefreshNs());
      static_cast<void>(m_completions->LastMode());
      std::this_thread::yield();
    }
  }

  // The marker key's arrival as the listener stamped it, for the key press
  // the window got; nothing when there was none.
  std::optional<std::int64_t> KeyArrival() {
    const auto event = m_window.NextEvent(XCB_KEY_PRESS, 2 * kSecondNs);
    if (!event) return std::nullopt;
    const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(*event);
    for (const std::int64_t giveUp = platform::MonotonicNs() + kSecondNs; platform::MonotonicNs() < giveUp;) {
      if (const auto ns = platform::ArrivalOf(platform::RawInput::KeyDown, press.detail, press.time)) return ns;
      std::this_thread::yield();
    }
    return std::nullopt;
  }

  std::uint32_t NextSerial() { return ++m_serial; }

  PresentWindow m_window;
  TriggerBox m_trigger{"brenzil-tsan"};
  std::unique_ptr<platform::PresentCompletions> m_completions;
  std::uint32_t m_serial = 0;
};

// Each frame's marker goes out once, from the completions' thread, after
// the server's stamp of the frame, the code before the key; the key's
// arrival is stamped after it was sent.
TEST_F(OnsetThreads, EachConfirmedFrameSendsItsMarkerOnce) {
  constexpr int kFrames = 24;
  std::vector<int> expected;
  for (int frame = 0; frame < kFrames; ++frame) {
    const Marker kind = frame % 2 == 0 ? Marker::Picture : Marker::Probe;
    OnsetMarker marker(kind, m_trigger.Port());
    PresentFrame(marker);
    WatchUntilShown();
    const platform::PresentTimes shown = m_completions->LastPresent();
    const MarkerSent sent = marker.Sent();
    ASSERT_NE(shown.completedNs, platform::kUnknownTime) << "frame " << frame << " was not confirmed";
    EXPECT_GE(sent.trigger, shown.completedNs) << "frame " << frame;
    EXPECT_GE(sent.key, sent.trigger) << "frame " << frame;
    const std::optional<std::int64_t> arrived = KeyArrival();
    ASSERT_TRUE(arrived) << "frame " << frame << ": the marker key was not heard arriving";
    EXPECT_GE(*arrived, sent.key) << "frame " << frame;
    expected.insert(expected.end(), {kind == Marker::Picture ? kPictureCode : kProbeCode, 0});
  }
  m_trigger.Close();
  EXPECT_EQ(m_trigger.Bytes(), expected);
}

// The trial's thread asks for the marker while the completions' thread may
// be sending it at the onset: whichever comes first sends it, the other
// waits for its stamps, and the code goes out once.
TEST_F(OnsetThreads, AMarkerAskedForDuringItsOnsetGoesOutOnce) {
  constexpr int kFrames = 24;
  for (int frame = 0; frame < kFrames; ++frame) {
    OnsetMarker marker(Marker::Picture, m_trigger.Port());
    PresentFrame(marker);
    const MarkerSent sent = marker.Sent();
    m_completions->WaitShown();
    EXPECT_NE(sent.trigger, kNoTrigger) << "frame " << frame;
    EXPECT_NE(sent.key, -1) << "frame " << frame;
    static_cast<void>(KeyArrival());
  }
  m_trigger.Close();
  std::vector<int> expected;
  for (int frame = 0; frame < kFrames; ++frame) expected.insert(expected.end(), {kPictureCode, 0});
  EXPECT_EQ(m_trigger.Bytes(), expected);
}

// The device goes while a frame is still queued: its thread ends, or
// outlives it with its own share of the state, and the marker's action it
// still holds outlives the marker.
TEST_F(OnsetThreads, TheDeviceCanGoWithAFrameStillQueued) {
  for (int round = 0; round < 8; ++round) {
    {
      OnsetMarker marker(Marker::Probe, m_trigger.Port());
      PresentFrame(marker);
    }
    m_completions = std::make_unique<platform::PresentCompletions>(m_window.Connection(), m_window.Window());
  }
  // A key-down sent at an onset nobody waited for is let up, as a trial
  // lets every marker's key up.
  platform::SendMarkerKey(MarkerKey(Marker::Probe), false);
}

}  // namespace
