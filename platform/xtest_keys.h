// Inside the platform layer only: key events injected into the X server.
#pragma once

#include <cstdint>

namespace platform {

// Injects a key-down or key-up of the virtual-key code into the X server of
// $DISPLAY and flushes it at once. False when there is no X server or the key
// has no key code there.
bool InjectKeyX11(std::uint32_t vk, bool down);

// True when the X server of $DISPLAY accepts a connection.
bool X11DisplayReachable();

}  // namespace platform
