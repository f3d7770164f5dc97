// Inside the platform layer only: the Qt objects behind a CWnd, and the
// translation of Qt's events into posted and sent messages.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QWindow>

#include "platform/window.h"
#include "platform/window/native_window.h"

class QPainter;
struct MenuResource;

namespace platform {

// What every kind of native window offers to CWnd.
class NativeWindow {
 public:
  explicit NativeWindow(CWnd& owner) : m_owner(owner) {}
  virtual ~NativeWindow() = default;

  virtual QWindow* TopLevel() const = 0;
  virtual void Show(int showCommand) = 0;
  virtual void Repaint() = 0;
  virtual void Invalidate() = 0;
  virtual void MoveTo(const QRect& geometry) = 0;
  virtual QRect Client() const = 0;  // in client coordinates, origin 0
  virtual QRect Frame() const = 0;   // in screen coordinates
  virtual void Focus() = 0;
  virtual bool Focused() const = 0;
  virtual void SetInputMethodEnabled(bool enabled) = 0;
  // True while the window is shown full screen at its own asking. Qt's own
  // window state cannot say it: on Wayland it stays "normal" when the
  // compositor has made the window full screen.
  virtual bool ShownFullScreen() const { return false; }
  // Hands the window's Qt objects to Qt for deletion once control returns to
  // the event loop: the window may be destroyed from inside its own handler.
  virtual void Dispose() = 0;

  CWnd& Owner() const { return m_owner; }
  QPainter* ActivePainter() const { return m_painter; }
  void SetActivePainter(QPainter* painter) { m_painter = painter; }
  bool TouchRegistered() const { return m_touchRegistered; }
  void SetTouchRegistered(bool registered) { m_touchRegistered = registered; }

 private:
  CWnd& m_owner;
  QPainter* m_painter = nullptr;
  bool m_touchRegistered = false;
};

// Turns a Qt event aimed at `wnd` into its message. Returns true when the
// event was consumed.
bool TranslateEvent(CWnd& wnd, QEvent* event);

// The CWnd whose native window is `window`, or null.
CWnd* WindowFromQt(const QWindow* window);
void RegisterNative(QWindow* window, CWnd* wnd);
void UnregisterNative(CWnd* wnd);

// Native window factories: the bare display surface of a pop-up, and the
// frame with a menu bar (none when `menu` is null) around a client widget.
std::unique_ptr<NativeWindow> CreatePopupWindow(CWnd& owner, const QString& title, CWnd* parent);
std::unique_ptr<NativeWindow> CreateFrameWindow(CWnd& owner, const QString& title, DWORD style,
                                                const MenuResource* menu);

// Called with each window just destroyed, after its messages are dropped.
// The application watches for its main window this way, so that windows need
// not know the application. One observer; null removes it.
using WindowDestroyedObserver = void (*)(CWnd* destroyed);
void SetWindowDestroyedObserver(WindowDestroyedObserver observer);

// Fills a client area with the background brush of the window's class.
QColor ClassBackground();

// The primary screen's rectangle, in physical pixels; a 1280 × 1024 stand-in
// when there is no screen.
QRect ScreenGeometry();

}  // namespace platform
