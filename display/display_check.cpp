#include "display/display_check.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "display/display_timing.h"
#include "display/display_window.h"
#include "platform/monotonic_clock.h"

namespace {

constexpr std::uint32_t kDarkGrey = 0x00303030;

// Each frame is queued this many refreshes after the last one shown: it
// has a whole refresh to be drawn and handed over, as the experiment's
// probe, queued seconds ahead, has more than enough.
constexpr std::int64_t kQueueAhead = 2;

// One frame, queued kQueueAhead refreshes after the last one shown where
// the device counts refreshes and can queue; else presented at once.
platform::PresentTimes ShowFrame(DisplayWindow& window, std::int64_t lastMsc) {
  if (lastMsc != platform::kUnknownMsc && window.QueueCanvas(lastMsc + kQueueAhead)) {
    while (!window.QueuedCanvasShown()) {
    }
    return window.LastPresent();
  }
  if (!window.PresentCanvas()) return {};
  return window.LastPresent();
}

void FillCanvas(DisplayWindow& window) {
  ScopedTextureLock canvas(window.m_textures, 0);
  if (canvas.Entry() == nullptr || !canvas.Entry()->lock) return;
  const LockedPixels& lock = *canvas.Entry()->lock;
  for (std::int32_t row = 0; row < canvas.Entry()->height; ++row) {
    std::uint32_t* pixels = PixelRow(lock, row);
    for (std::int32_t x = 0; x < canvas.Entry()->width; ++x) pixels[x] = kDarkGrey;
  }
}

// The mean refresh over the whole span of stamps (`spanMs` over
// `refreshes`), and the SD of the per-refresh intervals between
// consecutive stamps around it.
void Summarise(const std::vector<double>& intervalsMs, double spanMs, std::int64_t refreshes, DisplayCheck& check) {
  if (intervalsMs.empty() || refreshes <= 0) return;
  check.refreshMeanMs = spanMs / static_cast<double>(refreshes);
  double squares = 0.0;
  for (const double ms : intervalsMs) squares += (ms - check.refreshMeanMs) * (ms - check.refreshMeanMs);
  check.refreshSdMs = intervalsMs.size() > 1 ? std::sqrt(squares / static_cast<double>(intervalsMs.size() - 1)) : 0.0;
}

}  // namespace

DisplayCheck CheckDisplay(DisplayWindow& window, double seconds) {
  DisplayCheck check;
  if (!window.m_device) return check;
  check.device = window.m_device->Description();
  FillCanvas(window);
  std::vector<double> intervalsMs;
  double spanMs = 0.0;
  std::int64_t refreshesInSpan = 0;
  platform::PresentTimes last = ShowFrame(window, platform::kUnknownMsc);
  const std::int64_t end = platform::MonotonicNs() + static_cast<std::int64_t>(seconds * 1e9);
  while (platform::MonotonicNs() < end) {
    const platform::PresentTimes shown = ShowFrame(window, last.msc);
    if (shown.completedNs == platform::kUnknownTime) continue;
    ++check.frames;
    const bool counted = shown.msc != platform::kUnknownMsc && last.msc != platform::kUnknownMsc;
    check.countsFrames = check.countsFrames || counted;
    if (counted && shown.targetMsc != platform::kUnknownMsc && shown.msc > shown.targetMsc)
      check.missed += shown.msc - shown.targetMsc;
    const std::int64_t refreshes = counted ? shown.msc - last.msc : 1;
    if (last.completedNs != platform::kUnknownTime && refreshes > 0) {
      const double ms = static_cast<double>(shown.completedNs - last.completedNs) / 1e6;
      intervalsMs.push_back(ms / static_cast<double>(refreshes));
      spanMs += ms;
      refreshesInSpan += refreshes;
    }
    last = shown;
  }
  Summarise(intervalsMs, spanMs, refreshesInSpan, check);
  check.stack = FindDisplayStack(window);
  return check;
}

std::string DisplayCheckReport(const DisplayCheck& check, const std::string& onsetSource,
                               const std::string& markerKeys) {
  char refresh[160];
  std::snprintf(refresh, sizeof refresh, "refresh: %.3f ms mean, %.3f ms SD over %d frames\n", check.refreshMeanMs,
                check.refreshSdMs, check.frames);
  const std::string missed =
      check.countsFrames ? "frames missed: " + std::to_string(check.missed) + "\n" : "frames missed: not counted\n";
  return "stack: " + (check.stack.text.empty() ? std::string("unknown") : check.stack.text) + "\n" +
         "device: " + check.device + "\n" + "onset source: " + onsetSource + "\n" + refresh + missed +
         (markerKeys.empty() ? std::string() : markerKeys + "\n") + VerdictLine(check.stack) + "\n";
}
