// Qt's events become the window system's messages: input is posted to the
// thread's queue in arrival order, everything else is sent at once.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTouchEvent>
#include <QWindow>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "platform/events/key_codes.h"
#include "platform/events/message_queue_internal.h"
#include "platform/events/touch_internal.h"
#include "platform/monotonic_clock.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input_arrival.h"
#include "platform/window/qt_window.h"
#include "platform/x11/input_arrival.h"

namespace platform {
namespace {

std::unordered_map<const QWindow*, CWnd*>& Natives() {
  static std::unordered_map<const QWindow*, CWnd*> natives;
  return natives;
}

LPARAM PointParam(const QPointF& position) {
  return MAKELPARAM(static_cast<int>(position.x()), static_cast<int>(position.y()));
}

WPARAM ButtonState(Qt::MouseButtons buttons) {
  WPARAM state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  return state;
}

// An input event goes into the queue stamped with the moment it reached the
// program and the X server's own time of it, so that a trial can record
// when its answer really came, not when its poll found it.
void PostInput(CWnd& wnd, const QInputEvent* event, UINT message, WPARAM wParam, LPARAM lParam,
               std::int64_t receivedNs) {
  PostInputToQueue(&wnd, message, wParam, lParam, receivedNs, static_cast<DWORD>(event->timestamp()));
}

// When a key or button event reached the program: as the arrival listener
// of the display server heard it (during a timed section), else now, as the
// GUI thread takes it in. `code` is the X (or xkb) key code or the X button
// number.
std::int64_t ArrivalNs(const QInputEvent* event, RawInput kind, unsigned code) {
  const auto serverTime = static_cast<std::uint32_t>(event->timestamp());
  const std::optional<std::int64_t> heard =
      OnWayland() ? WaylandArrivalOf(kind, code, serverTime) : ArrivalOf(kind, code, serverTime);
  return heard ? *heard : MonotonicNs();
}

bool PostMouseButton(CWnd& wnd, const QMouseEvent* event, bool down) {
  UINT message;
  unsigned xButton;
  switch (event->button()) {
    case Qt::LeftButton:
      message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      xButton = 1;
      break;
    case Qt::RightButton:
      message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      xButton = 3;
      break;
    default: return false;
  }
  const std::int64_t arrived = ArrivalNs(event, down ? RawInput::ButtonDown : RawInput::ButtonUp, xButton);
  PostInput(wnd, event, message, ButtonState(event->buttons()), PointParam(event->position()), arrived);
  return true;
}

bool PostKey(CWnd& wnd, const QKeyEvent* event, bool down) {
  // As on the keyboard of the system the program was made for, holding a key
  // repeats its key-down; the repeated releases in between are not real.
  if (!down && event->isAutoRepeat()) return true;
  const LPARAM repeatBit = event->isAutoRepeat() ? (LPARAM{1} << 30) : 0;
  const std::int64_t arrived = ArrivalNs(event, down ? RawInput::KeyDown : RawInput::KeyUp, event->nativeScanCode());
  PostInput(wnd, event, down ? WM_KEYDOWN : WM_KEYUP, VirtualKeyFromQt(event->key()), 1 | repeatBit, arrived);
  return true;
}

bool PostTouch(CWnd& wnd, const QTouchEvent* event) {
  if (!wnd.Native()->TouchRegistered()) return false;
  std::vector<TOUCHINPUT> inputs;
  for (const QEventPoint& point : event->points()) {
    TOUCHINPUT input;
    const QPointF screen = point.globalPosition();
    input.x = static_cast<std::int32_t>(screen.x() * 100.0);
    input.y = static_cast<std::int32_t>(screen.y() * 100.0);
    input.dwID = static_cast<DWORD>(point.id());
    switch (point.state()) {
      case QEventPoint::Pressed: input.dwFlags = TOUCHEVENTF_DOWN; break;
      case QEventPoint::Released: input.dwFlags = TOUCHEVENTF_UP; break;
      default: input.dwFlags = TOUCHEVENTF_MOVE; break;
    }
    inputs.push_back(input);
  }
  const auto count = static_cast<WPARAM>(inputs.size());
  PostInput(wnd, event, WM_TOUCH, count, OpenTouchInputHandle(std::move(inputs)), MonotonicNs());
  return true;
}

WPARAM SizeType(const QWindow* window) {
  if (window == nullptr) return SIZE_RESTORED;
  switch (window->windowState()) {
    case Qt::WindowMinimized: return SIZE_MINIMIZED;
    case Qt::WindowMaximized:
    case Qt::WindowFullScreen: return SIZE_MAXIMIZED;
    default: return SIZE_RESTORED;
  }
}

}  // namespace

CWnd* WindowFromQt(const QWindow* window) {
  if (window == nullptr) return nullptr;
  const auto it = Natives().find(window);
  return it == Natives().end() ? nullptr : it->second;
}

void RegisterNative(QWindow* window, CWnd* wnd) {
  if (window != nullptr) Natives()[window] = wnd;
}

void UnregisterNative(CWnd* wnd) {
  std::erase_if(Natives(), [wnd](const auto& entry) { return entry.second == wnd; });
}

bool TranslateEvent(CWnd& wnd, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: return PostKey(wnd, static_cast<QKeyEvent*>(event), true);
    case QEvent::KeyRelease: return PostKey(wnd, static_cast<QKeyEvent*>(event), false);
    case QEvent::MouseButtonPress: return PostMouseButton(wnd, static_cast<QMouseEvent*>(event), true);
    case QEvent::MouseButtonRelease: return PostMouseButton(wnd, static_cast<QMouseEvent*>(event), false);
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      PostInput(wnd, mouse, WM_MOUSEMOVE, ButtonState(mouse->buttons()), PointParam(mouse->position()), MonotonicNs());
      return true;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: return PostTouch(wnd, static_cast<QTouchEvent*>(event));
    case QEvent::Close:
      // Closing is the window's own decision (its WM_CLOSE handling).
      event->ignore();
      wnd.SendMessage(WM_CLOSE);
      return true;
    case QEvent::FocusIn:
      wnd.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
      wnd.SendMessage(WM_SETFOCUS);
      return false;
    case QEvent::FocusOut: wnd.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0); return false;
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      const QWindow* top = wnd.Native() != nullptr ? wnd.Native()->TopLevel() : nullptr;
      wnd.SendMessage(WM_SIZE, SizeType(top), MAKELPARAM(size.width(), size.height()));
      return false;
    }
    default: return false;
  }
}

}  // namespace platform
