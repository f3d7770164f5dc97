#include "platform/system.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <ctime>
#include <optional>

#include "platform/events/message_queue_internal.h"
#include "platform/events/session_end.h"
#include "platform/events/touch_internal.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/window.h"
#include "platform/window/keys_seams.h"
#include "platform/window/qt_window.h"
#include "platform/x11/on_x11.h"
#include "platform/x11/xtest_keys.h"

RECT platform::ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return {};
  const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
  return {0, 0, pixels.width(), pixels.height()};
}

bool platform::TouchScreenReady() { return HasTouchScreen(); }

int ShowCursor(bool show) {
  static int displayCount = 0;
  const int before = displayCount;
  displayCount += show ? 1 : -1;
  if (before >= 0 && displayCount < 0) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (before < 0 && displayCount >= 0) QGuiApplication::restoreOverrideCursor();
  return displayCount;
}

void platform::TurnOffInputMethod(CWnd* wnd) {
  if (wnd != nullptr && wnd->Native() != nullptr) wnd->Native()->SetInputMethodEnabled(false);
}

namespace {

std::optional<KeyRoute> g_testRoute;

// The display's route, found once: the platform does not change during a
// run, and a marker sent from the display's onset thread asks nothing of
// Qt or the X server's connection beyond the key itself.
KeyRoute DisplaysKeyRoute() {
  if (platform::OnX11()) return KeyRoute::XServer;
  if (platform::OnWayland()) return platform::X11DisplayReachable() ? KeyRoute::Xwayland : KeyRoute::Nowhere;
  return KeyRoute::OwnQueue;
}

}  // namespace

KeyRoute SyntheticKeyRoute() {
  if (g_testRoute) return *g_testRoute;
  static const KeyRoute route = DisplaysKeyRoute();
  return route;
}

namespace {

// A key where a typed key would go, through the GUI thread's queue; a key
// sent from another thread (a marker sent at a screen's onset) reaches it
// there, as a display server would deliver it.
void PostKeyToFocusedWindow(std::uint8_t vk, bool down) {
  auto post = [vk, down] {
    if (CWnd* focused = GetFocusWindow()) focused->PostMessage(down ? WM_KEYDOWN : WM_KEYUP, vk, 1);
  };
  QCoreApplication* app = QCoreApplication::instance();
  if (app != nullptr && QThread::currentThread() != app->thread()) {
    QMetaObject::invokeMethod(app, post, Qt::QueuedConnection);
    return;
  }
  post();
}

}  // namespace

void platform::SendMarkerKey(std::uint8_t vk, bool down) {
  const KeyRoute route = SyntheticKeyRoute();
  if (route != KeyRoute::Nowhere && g_testRoute) {
    PostKeyToFocusedWindow(vk, down);
    return;
  }
  switch (route) {
    case KeyRoute::XServer:
    case KeyRoute::Xwayland: platform::InjectKeyX11(vk, down); return;
    case KeyRoute::OwnQueue: PostKeyToFocusedWindow(vk, down); return;
    case KeyRoute::Nowhere: return;
  }
}

void ParticipantKey(std::uint8_t vk, bool down) {
  if (platform::OnX11()) {
    platform::InjectKeyX11(vk, down);
  } else {
    PostKeyToFocusedWindow(vk, down);
  }
}

namespace {

struct ButtonChange {
  platform::PointerButton button;
  unsigned xButton;  // 1 left, 3 right
  bool down;
  UINT message;
  WPARAM keys;
};
// A click's changes, in order: the press, then the release.
constexpr ButtonChange kButtonChanges[] = {
    {platform::PointerButton::Left, 1, true, WM_LBUTTONDOWN, MK_LBUTTON},
    {platform::PointerButton::Left, 1, false, WM_LBUTTONUP, 0},
    {platform::PointerButton::Right, 3, true, WM_RBUTTONDOWN, MK_RBUTTON},
    {platform::PointerButton::Right, 3, false, WM_RBUTTONUP, 0},
};

}  // namespace

void ParticipantClick(platform::PointerButton button) {
  const bool x11 = platform::OnX11();
  for (const ButtonChange& change : kButtonChanges) {
    if (change.button != button) continue;
    if (x11) {
      platform::InjectButtonX11(change.xButton, change.down);
    } else if (CWnd* focused = GetFocusWindow()) {
      // Without an X server the press goes where the program's own keys go.
      focused->PostMessage(change.message, change.keys, 0);
    }
  }
}

namespace platform::testing {
void UseKeyRoute(std::optional<KeyRoute> route) { g_testRoute = route; }
}  // namespace platform::testing

void platform::PauseFor(std::chrono::milliseconds pause) {
  const auto milliseconds = pause.count();
  timespec delay{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&delay, &delay) != 0) {
  }
}
