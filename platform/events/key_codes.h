// Inside the platform layer only: Qt key codes ↔ virtual-key codes.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of a Qt key, or 0 for a key without one.
std::uint32_t VirtualKeyFromQt(int qtKey);

}  // namespace platform
