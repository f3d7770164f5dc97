/*
 * Computes how many refreshes late a screen came: queued for 100 and shown at 102 gives 2.
 */
#include "experiment/design/trial_timing.h"

std::int64_t LateFramesOf(const platform::PresentTimes& shown, ScreenAim aim) {
  if (shown.msc == platform::kUnknownMsc) return kNoCount;
  if (aim == ScreenAim::AsSoonAsPossible || shown.targetMsc == platform::kUnknownMsc) return 0;
  // A screen ahead of its target counts 0, so it cannot offset another's lateness in a sum.
  return shown.msc > shown.targetMsc ? shown.msc - shown.targetMsc : 0;
}
