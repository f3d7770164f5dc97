// Which of Qt's platforms the program asks
// for, from the session around it. On a Wayland session whose compositor
// offers presentation feedback the program runs natively on Wayland, where
// the compositor confirms each frame; under an X session it stays on X11;
// QT_QPA_PLATFORM, where set, decides instead.
#pragma once

#include <string>

namespace platform {

struct SessionFacts {
  std::string requested;               // QT_QPA_PLATFORM
  std::string display;                 // DISPLAY
  std::string waylandDisplay;          // WAYLAND_DISPLAY
  std::string sessionType;             // XDG_SESSION_TYPE ("x11", "wayland")
  bool compositorHasFeedback = false;  // the compositor of WAYLAND_DISPLAY offers wp_presentation
  bool compositorReachable = false;    // it answered at all
};

enum class QtPlatform {
  AsRequested,  // QT_QPA_PLATFORM names one
  X11,
  Wayland,
  None,  // neither an X server nor a Wayland compositor
};

QtPlatform ChooseQtPlatform(const SessionFacts& session);

}  // namespace platform
