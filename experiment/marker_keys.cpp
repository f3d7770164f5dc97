#include "experiment/marker_keys.h"

#include "platform/monotonic_clock.h"
#include "platform/system.h"

namespace {
constexpr DWORD kMarkerPauseMs = 10;
}  // namespace

// The stamp is taken just before the key-down is written: taken after, it
// would be late by however long the thread waits for a core once the X
// server has woken, and a recording program could see the key before it.
std::int64_t SendMarker(Marker marker) {
  const std::int64_t sent = platform::MonotonicNs();
  keybd_event(MarkerKey(marker), 0, 0, 0);
  Sleep(kMarkerPauseMs);
  keybd_event(MarkerKey(marker), 0, KEYEVENTF_KEYUP, 0);
  Sleep(kMarkerPauseMs);
  return sent;
}
