// Inside the platform layer only: when each key and mouse button event
// reached the program on a Wayland desktop. Qt takes the compositor's events
// in on its GUI thread, which during a trial may wait its turn for a core; a
// listener of the program's own, with its own pointer and keyboard of the
// seat on an event queue of its own and a thread at real-time priority where
// the system allows it, hears the same events (the compositor sends every
// event of the focused client to each of its pointers and keyboards) the
// moment they come and stamps them (platform/events/event_time.h). The GUI
// thread then looks each event up by its kind, its code and the compositor's
// time of it, as on X11 (platform/x11/input_arrival.h).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/events/arrival_book.h"

struct wl_display;

namespace platform {

// Qt's connection to the compositor; null when Qt does not run on Wayland.
wl_display* QtWaylandDisplay();

// Starts the listener on `display` (Qt's, or a test's own), unless it runs.
// False when the compositor offers no seat: nothing is heard then.
bool StartWaylandArrivalListener(wl_display* display);
// Stops the listener; what it heard is forgotten.
void StopWaylandArrivalListener();

// When the event of that kind, code and compositor time (milliseconds)
// happened, in nanoseconds of CLOCK_MONOTONIC; nothing when the listener did
// not hear it. Codes are those Qt gives: a key's xkb key code (the evdev
// code + 8, Qt's native scan code), a button's X number (1 left, 3 right).
std::optional<std::int64_t> WaylandArrivalOf(RawInput kind, unsigned code, std::uint32_t eventTime);

}  // namespace platform
