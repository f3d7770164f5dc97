#include "experiment/marker_keys.h"

#include "platform/monotonic_clock.h"
#include "platform/system.h"

namespace {
constexpr DWORD kMarkerPauseMs = 10;
}  // namespace

std::int64_t SendMarker(Marker marker) {
  keybd_event(MarkerKey(marker), 0, 0, 0);
  const std::int64_t sent = platform::MonotonicNs();
  Sleep(kMarkerPauseMs);
  keybd_event(MarkerKey(marker), 0, KEYEVENTF_KEYUP, 0);
  Sleep(kMarkerPauseMs);
  return sent;
}
