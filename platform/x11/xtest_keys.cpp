// The only file that includes Xlib: its macros (KeyPress, None, Bool, ...)
// clash with Qt's names.
#include "platform/x11/xtest_keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <mutex>

namespace platform {
namespace {

// A connection of our own, opened on first use and kept for the run: a
// marker must not wait for a connection to be made.
Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// Markers go out from the display's onset thread, the pilot's presses and
// the tests' from the GUI thread: one connection, one user at a time.
std::mutex g_connectionMutex;

KeySym KeySymFromVirtualKey(std::uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
  if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
  switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0D: return XK_Return;
    case 0x1B: return XK_Escape;
    case 0x20: return XK_space;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    default: return NoSymbol;
  }
}

}  // namespace

bool InjectKeyX11(std::uint32_t vk, bool down) {
  const std::lock_guard lock(g_connectionMutex);
  Display* display = Connection();
  if (display == nullptr) return false;
  const KeySym keysym = KeySymFromVirtualKey(vk);
  if (keysym == NoSymbol) return false;
  const KeyCode keycode = XKeysymToKeycode(display, keysym);
  if (keycode == 0) return false;
  XTestFakeKeyEvent(display, keycode, down ? True : False, CurrentTime);
  XFlush(display);
  return true;
}

bool InjectButtonX11(unsigned button, bool down) {
  const std::lock_guard lock(g_connectionMutex);
  Display* display = Connection();
  if (display == nullptr) return false;
  XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
  XFlush(display);
  return true;
}

// Opening the connection here also makes it ready for the first marker.
bool X11DisplayReachable() {
  const std::lock_guard lock(g_connectionMutex);
  return Connection() != nullptr;
}

}  // namespace platform
