#include "display/display_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/dx_wnd.h"
#include "platform/system.h"

namespace {

constexpr int kFramesPerRun = 10;
// A refresh interval outside these bounds (above 250 Hz, below 20 Hz) is
// no screen's: the presents are then paced by their own work.
constexpr double kShortestRefreshMs = 4.0;
constexpr double kLongestRefreshMs = 50.0;
// How far the ratio of the two runs' intervals may be from a whole number
// for the presents to count as locked to a refresh.
constexpr double kLockTolerance = 0.15;

double MedianMs(std::vector<std::int64_t> intervals) {
  std::sort(intervals.begin(), intervals.end());
  return intervals.empty() ? 0.0 : static_cast<double>(intervals[intervals.size() / 2]) / 1e6;
}

// The median interval between present completions, with `pauseMs` between
// one present and the next; 0 when a present showed nothing.
double PresentIntervalMs(CDXWnd& window, DWORD pauseMs) {
  std::vector<std::int64_t> intervals;
  std::int64_t previous = platform::kUnknownTime;
  for (int frame = 0; frame < kFramesPerRun; ++frame) {
    if (pauseMs > 0) Sleep(pauseMs);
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
double ConfirmedRefreshMs(CDXWnd& window) {
  platform::PresentTimes first;
  for (int frame = 0; frame < kFramesPerRun; ++frame) {
    if (!window.PresentCanvas()) return 0.0;
    if (first.msc == platform::kUnknownMsc) first = window.LastPresent();
  }
  const platform::PresentTimes last = window.LastPresent();
  if (first.msc == platform::kUnknownMsc || last.msc == platform::kUnknownMsc || last.msc <= first.msc) return 0.0;
  return static_cast<double>(last.completedNs - first.completedNs) / static_cast<double>(last.msc - first.msc) / 1e6;
}

}  // namespace

const char* OnsetSourceName(platform::OnsetSource source) {
  switch (source) {
    case platform::OnsetSource::Present: return "present";
    case platform::OnsetSource::Oml: return "oml";
    case platform::OnsetSource::HandedOver: return "handed-over";
  }
  return "handed-over";
}

// Presents that wait for a refresh complete on the refresh's beat: a pause
// of half an interval between them makes each interval a whole number of
// refreshes. Presents paced by their own work (software rendering, a
// virtual screen) simply grow by the pause, to about 1.5 intervals.
DisplayTiming MeasureDisplayTiming(CDXWnd& window) {
  DisplayTiming timing;
  if (!window.m_pDevice) return timing;
  timing.Device = window.m_pDevice->Description();
  timing.Onsets = window.OnsetSource();
  if (window.ConfirmsFrames()) {
    const double refresh = ConfirmedRefreshMs(window);
    timing.WaitsForRefresh = refresh >= kShortestRefreshMs && refresh <= kLongestRefreshMs;
    timing.RefreshMs = timing.WaitsForRefresh ? refresh : 0.0;
    return timing;
  }
  if (window.m_pDevice->Kind() == platform::DeviceKind::Ref) return timing;

  const double backToBack = PresentIntervalMs(window, 0);
  if (backToBack < kShortestRefreshMs || backToBack > kLongestRefreshMs) return timing;
  const auto pause = static_cast<DWORD>(std::lround(backToBack / 2));
  const double ratio = PresentIntervalMs(window, pause) / backToBack;
  if (std::abs(ratio - std::round(ratio)) > kLockTolerance) return timing;
  timing.WaitsForRefresh = true;
  timing.RefreshMs = backToBack;
  return timing;
}
