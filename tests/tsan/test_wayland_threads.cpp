// The Wayland device's completions thread against a compositor that gives
// presentation feedback (the tests' scripted compositor, started by
// with_compositor.sh), under ThreadSanitizer: the thread that commits each
// frame when its time comes, hears the compositor's feedback and runs the
// frame's onset marker (the trigger byte, then the key-down through XTest),
// the trigger port's pulse thread, and the trial's thread, which reads the
// same completions' state while it waits, as a trial does. The frames are
// submitted as the Wayland device submits them, in shm buffers of the
// test's own on a surface of its own.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "experiment/trial/marker_keys.h"
#include "experiment/trial/trigger_port.h"
#include "platform/gfx/wayland_completions.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "presentation-time-client-protocol.h"
#include "trigger_box.h"

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
constexpr int kSize = 64;

// A surface and two buffers to present in turn, on a connection and a queue
// of the test's own, as the device's are on Qt's connection.
class WaylandSurface {
 public:
  WaylandSurface() : m_display(wl_display_connect(nullptr)) {
    if (m_display == nullptr) return;
    m_queue = wl_display_create_queue(m_display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), m_queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener kListener = {Global, [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &kListener, this);
    wl_display_roundtrip_queue(m_display, m_queue);
    wl_display_roundtrip_queue(m_display, m_queue);  // the presentation clock
    wl_registry_destroy(registry);
    if (m_compositor == nullptr || m_shm == nullptr || m_presentation == nullptr) return;
    m_surface = wl_compositor_create_surface(m_compositor);
    m_ready = true;
  }
  ~WaylandSurface() {
    for (wl_buffer* buffer : m_buffers)
      if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (m_surface != nullptr) wl_surface_destroy(m_surface);
    if (m_presentation != nullptr) wp_presentation_destroy(m_presentation);
    if (m_shm != nullptr) wl_shm_destroy(m_shm);
    if (m_compositor != nullptr) wl_compositor_destroy(m_compositor);
    if (m_queue != nullptr) wl_event_queue_destroy(m_queue);
    if (m_display != nullptr) wl_display_disconnect(m_display);
  }
  WaylandSurface(const WaylandSurface&) = delete;
  WaylandSurface& operator=(const WaylandSurface&) = delete;

  bool Ready() const { return m_ready; }
  // Completions of the surface's frames, with buffers of their own: a
  // buffer's release is heard by the completions that watch it.
  std::unique_ptr<platform::WaylandCompletions> Completions() {
    auto completions =
        std::make_unique<platform::WaylandCompletions>(m_display, m_queue, m_presentation, m_surface, m_clock);
    for (wl_buffer*& buffer : m_buffers) {
      if (buffer != nullptr) wl_buffer_destroy(buffer);
      buffer = MakeBuffer();
      if (buffer != nullptr) completions->Watch(buffer);
    }
    return completions;
  }
  std::set<wl_buffer*> Buffers() const { return {m_buffers.begin(), m_buffers.end()}; }

 private:
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<WaylandSurface*>(data);
    const std::string which = interface;
    if (which == wl_compositor_interface.name && version >= 4) {
      self->m_compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (which == wl_shm_interface.name) {
      self->m_shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    } else if (which == wp_presentation_interface.name) {
      self->m_presentation =
          static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
      static const wp_presentation_listener kClock = {[](void* data, wp_presentation*, std::uint32_t clock) {
        static_cast<WaylandSurface*>(data)->m_clock = static_cast<clockid_t>(clock);
      }};
      wp_presentation_add_listener(self->m_presentation, &kClock, self);
    }
  }

  wl_buffer* MakeBuffer() {
    const int fd = memfd_create("brenzil-tsan", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, kSize * kSize * 4) != 0) return nullptr;
    wl_shm_pool* pool = wl_shm_create_pool(m_shm, fd, kSize * kSize * 4);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, kSize, kSize, kSize * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
  }

  wl_display* m_display;
  wl_event_queue* m_queue = nullptr;
  wl_compositor* m_compositor = nullptr;
  wl_shm* m_shm = nullptr;
  wp_presentation* m_presentation = nullptr;
  clockid_t m_clock = CLOCK_MONOTONIC;
  wl_surface* m_surface = nullptr;
  std::array<wl_buffer*, 2> m_buffers{};
  bool m_ready = false;
};

class WaylandOnsetThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_surface.Ready()) << "no compositor with wl_shm and wp_presentation on $WAYLAND_DISPLAY";
    ASSERT_TRUE(m_trigger.Open());
    m_completions = m_surface.Completions();
  }
  void TearDown() override {
    m_completions.reset();
    m_trigger.Close();
  }

  // One frame for `target` refreshes after the next one (0: the next one),
  // with the marker as its onset action.
  void SubmitFrame(const OnsetMarker& marker, std::int64_t ahead = 0) {
    const std::optional<wl_buffer*> buffer = m_completions->WaitForFree(m_surface.Buffers(), kSecondNs);
    ASSERT_TRUE(buffer) << "the compositor kept both buffers";
    const std::int64_t next = m_completions->NextMsc();
    const std::int64_t target = next == platform::kUnknownMsc ? next : next + ahead;
    m_completions->Submit(*buffer, kSize, kSize, target, marker.AtOnset());
  }

  // What the trial's thread reads while it waits for the frame: the state
  // the completions' thread writes.
  void WatchUntilShown() {
    while (!m_completions->Shown()) {
      static_cast<void>(m_completions->LastPresent());
      static_cast<void>(m_completions->RefreshNs());
      static_cast<void>(m_completions->Feedback());
      static_cast<void>(m_completions->NextMsc());
      std::this_thread::yield();
    }
  }

  WaylandSurface m_surface;
  TriggerBox m_trigger{"brenzil-tsan-wayland"};
  std::unique_ptr<platform::WaylandCompletions> m_completions;
};

// Each frame's marker goes out once, from the completions' thread, after
// the compositor's stamp of the frame, the code before the key; frames
// aimed two refreshes ahead land there.
TEST_F(WaylandOnsetThreads, EachPresentedFrameSendsItsMarkerOnce) {
  constexpr int kFrames = 24;
  std::vector<int> expected;
  for (int frame = 0; frame < kFrames; ++frame) {
    const Marker kind = frame % 2 == 0 ? Marker::Picture : Marker::Probe;
    OnsetMarker marker(kind, m_trigger.Port());
    SubmitFrame(marker, frame < 2 ? 0 : 2);
    WatchUntilShown();
    const platform::PresentTimes shown = m_completions->LastPresent();
    const MarkerSent sent = marker.Sent();
    ASSERT_NE(shown.completedNs, platform::kUnknownTime) << "frame " << frame << " was not presented";
    EXPECT_GE(sent.trigger, shown.completedNs) << "frame " << frame;
    EXPECT_GE(sent.key, sent.trigger) << "frame " << frame;
    if (frame >= 2) {
      EXPECT_EQ(shown.msc, shown.targetMsc) << "frame " << frame;
    }
    expected.insert(expected.end(), {kind == Marker::Picture ? kPictureCode : kProbeCode, 0});
  }
  m_trigger.Close();
  EXPECT_EQ(m_trigger.Bytes(), expected);
  EXPECT_EQ(m_completions->Feedback().presented, kFrames);
}

// The trial's thread asks for the marker while the completions' thread may
// be sending it at the onset: whichever comes first sends it, the other
// waits for its stamps, and the code goes out once.
TEST_F(WaylandOnsetThreads, AMarkerAskedForDuringItsOnsetGoesOutOnce) {
  constexpr int kFrames = 24;
  for (int frame = 0; frame < kFrames; ++frame) {
    OnsetMarker marker(Marker::Picture, m_trigger.Port());
    SubmitFrame(marker);
    const MarkerSent sent = marker.Sent();
    m_completions->WaitShown();
    EXPECT_NE(sent.trigger, kNoTrigger) << "frame " << frame;
  }
  m_trigger.Close();
  std::vector<int> expected;
  for (int frame = 0; frame < kFrames; ++frame) expected.insert(expected.end(), {kPictureCode, 0});
  EXPECT_EQ(m_trigger.Bytes(), expected);
}

// The completions go while a frame is still to be committed, or committed
// and not yet answered: the thread ends, and the marker's action it held
// goes with it, never run.
TEST_F(WaylandOnsetThreads, TheCompletionsCanGoWithAFrameStillQueued) {
  for (int round = 0; round < 8; ++round) {
    {
      OnsetMarker first(Marker::Picture, m_trigger.Port());
      SubmitFrame(first);
      m_completions->WaitShown();
    }
    OnsetMarker marker(Marker::Probe, m_trigger.Port());
    SubmitFrame(marker, round % 2 == 0 ? 6 : 0);
    m_completions.reset();
    m_completions = m_surface.Completions();
  }
  // A key-down sent at an onset nobody waited for is let up, as a trial
  // lets every marker's key up.
  platform::SendMarkerKey(MarkerKey(Marker::Probe), false);
}

}  // namespace
