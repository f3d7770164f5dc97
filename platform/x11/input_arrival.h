// Inside the platform layer only: when each key and mouse button event
// reached the program, heard the moment the X server handed it out. Qt takes
// an event in on its GUI thread, which during a trial may wait its turn for a
// core; a listener of its own, on its own X connection and at real-time
// priority where the system allows it, hears the same event at once (as an
// XInput 2 raw event) and notes the time. The GUI thread then looks the
// event up by its kind, its code and the X server's time of it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/events/arrival_book.h"

namespace platform {

// Starts the listener on the X server of $DISPLAY, unless it runs. False when
// there is no X server with XInput 2: nothing is heard then.
bool StartArrivalListener();
// Stops the listener; what it heard is forgotten.
void StopArrivalListener();

// When the event of that kind, key code or button number and X server time
// (milliseconds) reached the program, in nanoseconds of CLOCK_MONOTONIC;
// nothing when the listener did not hear it (it does not run, or has not
// read the event yet). Button numbers are the X server's: 1 left, 3 right;
// on a pointer whose buttons are remapped (left-handed), a press is not
// found by its number and is stamped when the GUI thread takes it in.
std::optional<std::int64_t> ArrivalOf(RawInput kind, unsigned code, std::uint32_t serverTime);

}  // namespace platform
