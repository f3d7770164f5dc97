#include "experiment/trial/marker_keys.h"

#include "experiment/trial/trigger_port.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"

namespace {
constexpr DWORD kMarkerPauseMs = 10;
static_assert(kNoTrigger == MarkerSent{}.trigger, "a trigger not written reads as not sent");
}  // namespace

// Each stamp is taken just before its write: taken after, it would be late
// by however long the thread waits for a core once the reader has woken,
// and a recording device could see the marker before it.
MarkerSent SendMarker(Marker marker) {
  MarkerSent sent;
  sent.trigger = SendTrigger(marker);
  sent.key = platform::MonotonicNs();
  keybd_event(MarkerKey(marker), 0, 0, 0);
  Sleep(kMarkerPauseMs);
  keybd_event(MarkerKey(marker), 0, KEYEVENTF_KEYUP, 0);
  Sleep(kMarkerPauseMs);
  return sent;
}
