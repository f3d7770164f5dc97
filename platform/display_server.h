// What the X server and the desktop around it are, as far as the program can
// ask them: which server, whether a compositing manager owns the screen, and
// the hint that asks a compositor to leave a full-screen window alone; on a
// Wayland desktop, which compositor. These
// decide whether the server's frame stamps are the screen's own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CWnd;

namespace platform {

struct DisplayServerFacts {
  std::string vendor;                    // the server's vendor string ("The X.Org Foundation")
  std::uint32_t vendorRelease = 0;       // its release number (12101007 for X.Org 21.1.7)
  bool xwaylandExtension = false;        // the server has the XWAYLAND extension
  std::vector<std::string> outputNames;  // RandR's output names ("HDMI-1", "XWAYLAND0", "screen")
  bool compositorRunning = false;        // _NET_WM_CM_S<screen> has an owner
  std::string compositorName;            // the owner window's name (_NET_WM_NAME or WM_NAME); may be empty
  bool waylandSession = false;           // WAYLAND_DISPLAY is set: a Wayland session around the server
  // The physical size RandR reports for the first connected output that
  // shows a picture (a CRTC of its own): 0 where it reports none (a
  // projector or a virtual display may not know its size).
  std::uint32_t screenWidthMm = 0;
  std::uint32_t screenHeightMm = 0;
};

// What a Wayland compositor is, as far as its globals and the session say.
struct WaylandCompositorFacts {
  std::vector<std::string> globals;  // its globals' interface names ("wl_compositor", "gtk_shell1", …)
  std::string currentDesktop;        // XDG_CURRENT_DESKTOP ("GNOME", "KDE", "sway"); may be empty
};

// The facts of the X server the program talks to; nullopt where there is
// none (the offscreen platform of the tests).
std::optional<DisplayServerFacts> ProbeDisplayServer();

// The facts of the Wayland compositor the program runs on natively (Qt's
// wayland platform); nullopt elsewhere.
std::optional<WaylandCompositorFacts> ProbeWaylandCompositor();

// Sets _NET_WM_BYPASS_COMPOSITOR = 1 on the window: a compositor that
// honours it stops redirecting the window while it covers the screen, so
// that its frames reach the screen without a compositor's copy. Nothing
// happens where the window is not an X11 one.
void AskCompositorToBypass(const CWnd& window);

}  // namespace platform
