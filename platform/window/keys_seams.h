// Seams of the synthetic keys (platform/system.h), defined in
// platform/window/system.cpp: the route the marker keys take.
#pragma once

#include <optional>

#include "platform/system.h"

namespace platform::testing {

// While set, SyntheticKeyRoute() answers `route` (a Wayland desktop with or
// without its Xwayland, as the offscreen tests cannot be); keys along
// Nowhere go nowhere, along the others they are posted to the focused
// window as without a display server. nullopt: the display's own route.
void UseKeyRoute(std::optional<KeyRoute> route);

}  // namespace platform::testing
