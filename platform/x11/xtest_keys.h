// Inside the platform layer only: key events injected into the X server.
#pragma once

#include <cstdint>

namespace platform {

// Injects a key-down or key-up of the virtual-key code into the X server of
// $DISPLAY and flushes it at once. False when there is no X server or the key
// has no key code there.
bool InjectKeyX11(std::uint32_t vk, bool down);

// Injects a press or release of X pointer button `button` (1 left, 3 right)
// at the pointer's position and flushes it at once. False when there is no X
// server. Shares the key injection's connection; both may be called from
// any thread.
bool InjectButtonX11(unsigned button, bool down);

// True when the X server of $DISPLAY accepts a connection.
bool X11DisplayReachable();

}  // namespace platform
