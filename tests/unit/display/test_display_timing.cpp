// What the experiment's display is and whether its presents wait for the
// refresh: a display that confirms its frames is measured by its own
// UST/MSC pairs; one whose presents are paced by their own work must not be
// claimed to wait, also with both cores busy.
#include <gtest/gtest.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "display/display_timing.h"
#include "display/display_window.h"
#include "hooks.h"
#include "platform/monotonic_clock.h"

namespace {

using namespace std::chrono_literals;
namespace pt = platform::testing;

std::int64_t ThreadCpuNs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// An OpenGL device that draws nothing: each test device says only how its
// presents are timed.
class TimedOnlyDevice : public platform::GfxDevice {
 public:
  platform::DeviceKind Kind() const override { return platform::DeviceKind::OpenGl; }
  bool SetViewport(int, int) override { return true; }
  platform::ResetResult Reset(int, int) override { return platform::ResetResult::Ok; }
  void UploadCanvas(const std::uint32_t*, std::int32_t, int, int) override {}
  void SetOverlay(const std::vector<std::uint32_t>&, int, int, int, int) override {}
  platform::PresentTimes LastPresent() const override { return m_last; }

 protected:
  platform::PresentTimes m_last;
};

// An OpenGL device that waits for nothing: each present costs 12 ms of its
// own thread's CPU, as software rendering does, so on a busy machine it
// takes longer and varies.
class WorkPacedDevice final : public TimedOnlyDevice {
 public:
  std::string Description() const override { return "OpenGL work-paced"; }
  bool Present(const platform::CanvasTransform&) override {
    const std::int64_t handedOver = platform::MonotonicNs();
    const std::int64_t until = ThreadCpuNs() + 12'000'000;
    while (ThreadCpuNs() < until) {
    }
    m_last = {handedOver, platform::MonotonicNs()};
    return true;
  }
};

// An OpenGL device locked to a 10 ms refresh whose every fourth present
// shows nothing: no onset to measure from.
class SometimesFailingDevice final : public TimedOnlyDevice {
 public:
  std::string Description() const override { return "OpenGL failing"; }
  bool Present(const platform::CanvasTransform&) override {
    m_last = {};
    if (++m_presents % 4 == 0) return false;
    constexpr std::int64_t kRefreshNs = 10'000'000;
    const std::int64_t handedOver = platform::MonotonicNs();
    const std::int64_t refresh = (handedOver / kRefreshNs + 1) * kRefreshNs;
    while (platform::MonotonicNs() < refresh) std::this_thread::sleep_for(100us);
    m_last = {handedOver, refresh};
    return true;
  }

 private:
  int m_presents = 0;
};

// A display window whose device is `Device`.
template <typename Device>
class WindowWith final : public DisplayWindow {
 protected:
  std::unique_ptr<platform::GfxDevice> CreateDevice() override { return std::make_unique<Device>(); }
};

// Both cores kept busy while it lives.
class BusyCores {
 public:
  BusyCores() {
    for (int i = 0; i < 2; ++i)
      m_threads.emplace_back([this] {
        while (!m_stop.load(std::memory_order_relaxed)) {
        }
      });
  }
  ~BusyCores() {
    m_stop = true;
    for (std::thread& thread : m_threads) thread.join();
  }

 private:
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_threads;
};

TEST(DisplayTiming, PresentsPacedByTheirOwnWorkAreNotClaimedToWaitForTheRefreshUnderLoad) {
  WindowWith<WorkPacedDevice> window;
  ASSERT_TRUE(window.CreateSurface("BrenzilWindow", "Paced", platform::Rect{0, 0, 640, 512}));
  ASSERT_TRUE(window.InitDisplay());
  DisplayTiming timing;
  {
    BusyCores busy;
    timing = MeasureDisplayTiming(window);
  }
  EXPECT_EQ(timing.Device, "OpenGL work-paced");
  EXPECT_FALSE(timing.WaitsForRefresh) << "refresh " << timing.RefreshMs << " ms";
  EXPECT_EQ(timing.RefreshMs, 0.0);
  EXPECT_EQ(timing.Onsets, platform::OnsetSource::HandedOver);
  window.Destroy();
}

TEST(DisplayTiming, APresentThatShowedNothingIsNotMeasuredFrom) {
  WindowWith<SometimesFailingDevice> window;
  ASSERT_TRUE(window.CreateSurface("BrenzilWindow", "Failing", platform::Rect{0, 0, 640, 512}));
  ASSERT_TRUE(window.InitDisplay());
  const DisplayTiming timing = MeasureDisplayTiming(window);
  EXPECT_FALSE(timing.WaitsForRefresh) << "refresh " << timing.RefreshMs << " ms";
  EXPECT_EQ(timing.RefreshMs, 0.0);
  window.Destroy();
}

TEST(DisplayTiming, ADisplayThatConfirmsItsFramesGivesTheRefreshOfItsOwnStamps) {
  pt::UseFakePresentClock(pt::FakePresentClock{16667us});
  DisplayWindow window;
  ASSERT_TRUE(window.CreateSurface("BrenzilWindow", "Present", platform::Rect{0, 0, 640, 512}));
  ASSERT_TRUE(window.InitDisplay());
  const DisplayTiming timing = MeasureDisplayTiming(window);
  EXPECT_EQ(timing.Device, "X Present");
  EXPECT_TRUE(timing.WaitsForRefresh);
  EXPECT_NEAR(timing.RefreshMs, 16.667, 0.0005);
  EXPECT_EQ(timing.Onsets, platform::OnsetSource::Present);
  window.Destroy();
  pt::UseFakePresentClock(std::nullopt);
}

}  // namespace
