// The two kinds of top-level window: the bare display surface of a pop-up and
// the frame with a menu bar around a client widget.
#include "platform/internal/qt_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace platform {

QColor ClassBackground() { return Qt::black; }

QWindow* SurfaceOf(const CWnd& wnd) { return wnd.Native() != nullptr ? wnd.Native()->TopLevel() : nullptr; }

QWidget* OwnerWidgetOf(const CWnd* wnd) {
  QWindow* window = wnd != nullptr ? SurfaceOf(*wnd) : nullptr;
  if (window == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->windowHandle() == window) return widget;
  }
  return nullptr;
}

QRect ScreenGeometry() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 1280, 1024);
}

namespace {

// The display surface of a pop-up window: no decoration, events turned into
// messages. What is drawn on it is the graphics device's business.
class SurfaceWindow final : public QWindow {
 public:
  explicit SurfaceWindow(CWnd& owner) : m_owner(&owner) {}
  // The window is destroyed: events that Qt still delivers before it deletes
  // this surface no longer reach the CWnd, which may be gone.
  void Detach() { m_owner = nullptr; }

 protected:
  bool event(QEvent* event) override {
    if (m_owner == nullptr) return QWindow::event(event);
    if (event->type() == QEvent::Expose && isExposed()) m_owner->SendMessage(WM_PAINT);
    if (TranslateEvent(*m_owner, event)) return true;
    return QWindow::event(event);
  }

 private:
  CWnd* m_owner;
};

class PopupNative final : public NativeWindow {
 public:
  PopupNative(CWnd& owner, const QString& title, CWnd* parent)
      : NativeWindow(owner), m_window(new SurfaceWindow(owner)) {
    m_window->setTitle(title);
    m_window->setFlags(Qt::Window | Qt::FramelessWindowHint);
    // On X11 the display surface is drawn with OpenGL; elsewhere (the
    // offscreen tests) there is none, and the raster device draws it.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) m_window->setSurfaceType(QSurface::OpenGLSurface);
    if (parent != nullptr && parent->Native() != nullptr) m_window->setTransientParent(parent->Native()->TopLevel());
  }
  ~PopupNative() override { delete m_window; }

  QWindow* TopLevel() const override { return m_window; }
  void Show(int showCommand) override {
    if (showCommand == SW_HIDE) {
      m_window->hide();
      return;
    }
    if (showCommand == SW_SHOWMAXIMIZED) {
      // Without a window manager a full-screen request alone leaves the
      // window at 0 × 0: give it the screen's geometry as well.
      m_window->showFullScreen();
      m_window->setGeometry(ScreenGeometry());
      return;
    }
    m_window->show();
  }
  void Repaint() override {
    if (m_window->isExposed()) Owner().SendMessage(WM_PAINT);
  }
  void Invalidate() override { m_window->requestUpdate(); }
  void MoveTo(const QRect& geometry) override { m_window->setGeometry(geometry); }
  QRect Client() const override { return QRect(QPoint(0, 0), m_window->size()); }
  QRect Frame() const override { return m_window->geometry(); }
  void Focus() override { m_window->requestActivate(); }
  bool Focused() const override { return QGuiApplication::focusWindow() == m_window; }
  void SetInputMethodEnabled(bool) override {}
  void Dispose() override {
    m_window->Detach();
    m_window->hide();
    m_window->deleteLater();
    m_window = nullptr;
  }

 private:
  SurfaceWindow* m_window;
};

}  // namespace

std::unique_ptr<NativeWindow> CreatePopupWindow(CWnd& owner, const QString& title, CWnd* parent) {
  return std::make_unique<PopupNative>(owner, title, parent);
}

}  // namespace platform
