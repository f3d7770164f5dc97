// Seams of the graphics device (platform/gfx_device.h): devices that fail or
// are missing, defined in platform/gfx/, and a presentation clock of the
// test's own, defined in platform/testing/.
#pragma once

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "platform/display_server.h"
#include "platform/gfx_device.h"

namespace platform::testing {

// The next Reset of any device fails with this result instead of resizing.
void FailNextDeviceReset(ResetResult result);
// Device kinds that Create refuses, as on a machine without them, in place
// of those set before; none: every kind is made where the machine has it.
void SetUnavailableDeviceKinds(std::initializer_list<DeviceKind> kinds);
// While set, the X server counts as having no Present extension.
void SetServerWithoutPresent(bool without);

// A presentation clock of the test's own in place of the X server's: while
// set, the server counts as having Present, and the Present device is a
// stand-in that draws as the raster device does and confirms each frame on
// a clock whose refreshes come every `frame` (whole microseconds) from the
// moment the device is made: a present lands on the next refresh, a queued
// frame on its target refresh plus `lateFrames`. nullopt: the X server's
// Present again.
struct FakePresentClock {
  std::chrono::nanoseconds frame;
  std::int64_t lateFrames = 0;
};
void UseFakePresentClock(std::optional<FakePresentClock> clock);

// What ProbeDisplayServer answers instead of asking the X server: the facts
// given (an inner nullopt: no X server). An outer nullopt: the server again.
void UseDisplayServerFacts(std::optional<std::optional<DisplayServerFacts>> facts);
// The same for ProbeWaylandCompositor.
void UseWaylandCompositorFacts(std::optional<std::optional<WaylandCompositorFacts>> facts);

}  // namespace platform::testing
