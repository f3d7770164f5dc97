// Small system services: screen size, the session's end, the cursor's display
// count, the input method, synthetic keystrokes and pauses.
#pragma once

#include <chrono>

#include "platform/win_types.h"

namespace platform {
enum class PointerButton;  // platform/window.h

// The primary screen, in physical pixels, as a rectangle at 0,0 (empty
// without a screen).
RECT ScreenRect();

// True once the session is ending: the program was asked to end by SIGTERM,
// SIGINT or SIGHUP (a shutdown, a kill, Ctrl+C, the terminal closing), or
// its display has gone. It is then told to quit as if its main window had
// closed (WM_QUIT is posted), and every modal dialog or message box ends as
// cancelled.
bool SessionEnding();

// True when a touch screen is there to take the child's touches.
bool TouchScreenReady();

// The signal that is ending the session ("SIGTERM", "SIGINT", "SIGHUP"), for
// the experimenter's messages; empty when none came (the display has gone,
// or the session is not ending).
const char* EndingSignal();
}  // namespace platform

// Changes the cursor's display count by one and returns the new count; below
// zero the cursor is hidden over the program's windows.
int ShowCursor(bool show);

namespace platform {
// Closes the input method of the window's input context: the keys then
// reach the windows unconverted.
void TurnOffInputMethod(CWnd* wnd);
}  // namespace platform

// Where the marker keys go, as the display allows.
enum class KeyRoute : std::uint8_t {
  XServer,   // the program's X server (XTest): the focused window and every program watching the keyboard see them
  Xwayland,  // on a Wayland desktop, its Xwayland ($DISPLAY, XTest): X programs see them, Wayland programs do not
  Nowhere,   // on a Wayland desktop with no Xwayland reachable: no client can type into another, no key goes out
  OwnQueue,  // no display server (the offscreen tests): posted to the focused window
};
KeyRoute SyntheticKeyRoute();

namespace platform {
// Synthesises a key-down (or a key-up) of a virtual-key code into the
// system's keyboard input, along SyntheticKeyRoute(), where a recording
// program running alongside sees it.
void SendMarkerKey(std::uint8_t vk, bool down);
}  // namespace platform

// A key pressed (or let go) as a hand on the keyboard would, for the
// pilot's stand-in participant: on an X11 display through the X server, as
// platform::SendMarkerKey; elsewhere posted to the focused window, where the program's
// own keys come (no Wayland client can type into another).
void ParticipantKey(std::uint8_t vk, bool down);

// A click of a mouse button (its press, then its release) into the system's
// input, at the pointer's position, as a hand on the mouse would, for the
// pilot's stand-in participant: on an X11 display through the X server
// (XTest); elsewhere (a Wayland desktop, no display server) posted to the
// focused window.
void ParticipantClick(platform::PointerButton button);

namespace platform {
// Holds the calling thread for the pause, whatever signal comes meanwhile.
void PauseFor(std::chrono::milliseconds pause);
}  // namespace platform
