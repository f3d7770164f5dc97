#include "display/display_timing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "display/display_window.h"
#include "platform/display_server.h"
#include "platform/system.h"

namespace {

constexpr int kFramesPerRun = 8;
// A refresh interval outside these bounds (above 250 Hz, below 20 Hz) is
// no screen's: the presents are then paced by their own work.
constexpr double kShortestRefreshMs = 4.0;
constexpr double kLongestRefreshMs = 50.0;
// How far the ratio of the two runs' intervals may be from a whole number
// for the presents to count as locked to a refresh.
constexpr double kLockTolerance = 0.15;
// Runs of the measurement that must agree, and how closely their intervals.
constexpr int kRepeats = 3;
constexpr double kAgreement = 0.1;

double MedianMs(std::vector<std::int64_t> intervals) {
  std::sort(intervals.begin(), intervals.end());
  return intervals.empty() ? 0.0 : static_cast<double>(intervals[intervals.size() / 2]) / 1e6;
}

// The median interval between present completions, with `pause` between
// one present and the next; 0 when a present showed nothing.
double PresentIntervalMs(DisplayWindow& window, std::chrono::milliseconds pause) {
  std::vector<std::int64_t> intervals;
  std::int64_t previous = platform::kUnknownTime;
  for (int frame = 0; frame < kFramesPerRun; ++frame) {
    if (pause.count() > 0) platform::PauseFor(pause);
    if (!window.PresentCanvas()) return 0.0;
    const std::int64_t completed = window.LastPresent().completedNs;
    // The first present may not wait (nothing queued yet): it only starts the run.
    if (previous != platform::kUnknownTime) intervals.push_back(completed - previous);
    previous = completed;
  }
  return MedianMs(std::move(intervals));
}

// Where the display confirms its frames, the refresh is what the UST/MSC
// pairs of a run of presents say; 0 when they say nothing.
double ConfirmedRefreshMs(DisplayWindow& window) {
  platform::PresentTimes first;
  for (int frame = 0; frame < kFramesPerRun; ++frame) {
    if (!window.PresentCanvas()) return 0.0;
    if (first.msc == platform::kUnknownMsc) first = window.LastPresent();
  }
  const platform::PresentTimes last = window.LastPresent();
  if (first.msc == platform::kUnknownMsc || last.msc == platform::kUnknownMsc || last.msc <= first.msc) return 0.0;
  return static_cast<double>(last.completedNs - first.completedNs) / static_cast<double>(last.msc - first.msc) / 1e6;
}

// Presents that wait for a refresh complete on the refresh's beat: a pause
// between them makes each interval a whole number of refreshes (half an
// interval's pause: one or two; one and a quarter: two or three). Presents
// paced by their own work simply grow by the pause, to about 1.5 and 2.25
// intervals. On a busy machine work-paced intervals stretch and jitter, and
// one ratio can land on a whole number by chance: the measurement is
// repeated, and the presents count as locked only when every run says so
// and every run finds the same interval; otherwise the display is not
// claimed to wait for the refresh.
bool LockedToRefresh(DisplayWindow& window, double& refreshMs) {
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    const double backToBack = PresentIntervalMs(window, std::chrono::milliseconds(0));
    if (backToBack < kShortestRefreshMs || backToBack > kLongestRefreshMs) return false;
    if (repeat > 0 && std::abs(backToBack - refreshMs) > kAgreement * refreshMs) return false;
    if (repeat == 0) refreshMs = backToBack;
    for (const double pauseInIntervals : {0.5, 1.25}) {
      const std::chrono::milliseconds pause(std::lround(backToBack * pauseInIntervals));
      const double ratio = PresentIntervalMs(window, pause) / backToBack;
      if (std::abs(ratio - std::round(ratio)) > kLockTolerance) return false;
    }
  }
  return true;
}

}  // namespace

ScreenGeometry ScreenGeometryOf(const DisplayWindow& window, std::int32_t viewingDistanceCm) {
  ScreenGeometry screen{{window.m_windowWidth, window.m_windowHeight}, window.m_scale, 0, 0, viewingDistanceCm};
  if (const std::optional<platform::DisplayServerFacts> server = platform::ProbeDisplayServer()) {
    screen.widthMm = server->screenWidthMm;
    screen.heightMm = server->screenHeightMm;
  }
  return screen;
}

DisplayStack FindDisplayStack(const DisplayWindow& window) {
  if (const std::optional<platform::WaylandCompositorFacts> wayland = platform::ProbeWaylandCompositor()) {
    const platform::FeedbackSeen seen = window.m_device ? window.m_device->Feedback() : platform::FeedbackSeen{};
    return NameWaylandStack(*wayland, window.OnsetSource(), seen);
  }
  const platform::CompletionMode mode =
      window.m_device ? window.m_device->LastCompletionMode() : platform::CompletionMode::Unknown;
  return NameStack(platform::ProbeDisplayServer(), window.OnsetSource(), mode);
}

// The refresh and the pacing; the stack is named after the presents, which
// tell how the server completes them.
DisplayTiming MeasureDisplayTiming(DisplayWindow& window) {
  DisplayTiming timing;
  if (!window.m_device) return timing;
  timing.Device = window.m_device->Description();
  if (window.ConfirmsFrames()) {
    const double refresh = ConfirmedRefreshMs(window);
    timing.WaitsForRefresh = refresh >= kShortestRefreshMs && refresh <= kLongestRefreshMs;
    timing.RefreshMs = timing.WaitsForRefresh ? refresh : 0.0;
  } else if (window.m_device->Kind() == platform::DeviceKind::OpenGl) {
    double refresh = 0.0;
    timing.WaitsForRefresh = LockedToRefresh(window, refresh);
    timing.RefreshMs = timing.WaitsForRefresh ? refresh : 0.0;
  }
  const DisplayStack stack = FindDisplayStack(window);
  timing.Onsets = stack.onsets;
  timing.Stack = StackCell(stack);
  return timing;
}
