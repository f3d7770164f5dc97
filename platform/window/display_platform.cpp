#include "platform/display_platform.h"

namespace platform {

// A Wayland compositor without feedback is still used where there is no X
// server to fall back on: the program runs, and says its onsets are not
// confirmed.
QtPlatform ChooseQtPlatform(const SessionFacts& session) {
  if (!session.requested.empty()) return QtPlatform::AsRequested;
  const bool x11 = !session.display.empty();
  const bool wayland = !session.waylandDisplay.empty() && session.compositorReachable;
  if (x11 && session.sessionType == "x11") return QtPlatform::X11;
  if (wayland && session.compositorHasFeedback) return QtPlatform::Wayland;
  if (x11) return QtPlatform::X11;
  return wayland ? QtPlatform::Wayland : QtPlatform::None;
}

}  // namespace platform
