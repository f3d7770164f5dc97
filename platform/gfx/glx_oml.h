// Inside the platform layer only: GLX_OML_sync_control (glx_oml.cpp), kept
// apart from Qt's headers, which Xlib's macros break.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// GLX_OML_sync_control on the current OpenGL context (glx_oml.cpp).
bool CurrentDriverOffersOml();
// The UST (in ns) and MSC of the current drawable's last swap, once it has
// completed; nullopt when the driver cannot tell.
struct SwapStamp {
  std::int64_t ustNs;
  std::int64_t msc;
};
std::optional<SwapStamp> WaitForLastSwap();

}  // namespace platform
