// The two kinds of top-level window: the bare display surface of a pop-up and
// the frame with a menu bar around a client widget.
#include "platform/window/qt_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/resource_types.h"
#include "platform/x11/on_x11.h"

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

QWindow* FullScreenCoverOf(const CWnd* wnd) {
  QWindow* owner = wnd != nullptr ? SurfaceOf(*wnd) : nullptr;
  if (owner == nullptr) return nullptr;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    const CWnd* shown = window->transientParent() == owner ? WindowFromQt(window) : nullptr;
    if (shown != nullptr && shown->Native() != nullptr && shown->Native()->ShownFullScreen()) return window;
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
    if (OnX11()) m_window->setSurfaceType(QSurface::OpenGLSurface);
    if (parent != nullptr && parent->Native() != nullptr) m_window->setTransientParent(parent->Native()->TopLevel());
  }
  ~PopupNative() override { delete m_window; }

  QWindow* TopLevel() const override { return m_window; }
  void Show(int showCommand) override {
    m_fullScreen = showCommand == SW_SHOWMAXIMIZED;
    if (showCommand == SW_HIDE) {
      m_window->hide();
      return;
    }
    if (m_fullScreen) {
      // Without a window manager a full-screen request alone leaves the
      // window at 0 × 0: give it the screen's geometry as well.
      m_window->showFullScreen();
      m_window->setGeometry(ScreenGeometry());
      return;
    }
    m_window->show();
  }
  bool ShownFullScreen() const override { return m_fullScreen && m_window->isVisible(); }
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
  bool m_fullScreen = false;
};

// The client area: the class's black background, then the owner's WM_PAINT.
class ClientWidget final : public QWidget {
 public:
  ClientWidget(CWnd& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
  }
  NativeWindow* native = nullptr;

 protected:
  // Once the window is destroyed (native is null) Qt may still deliver events
  // until it deletes the widget; the CWnd may be gone by then.
  bool event(QEvent* event) override {
    if (native != nullptr && event->type() != QEvent::Close && TranslateEvent(m_owner, event)) return true;
    return QWidget::event(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), ClassBackground());
    if (native == nullptr) return;
    native->SetActivePainter(&painter);
    m_owner.SendMessage(WM_PAINT);
    native->SetActivePainter(nullptr);
  }

 private:
  CWnd& m_owner;
};

class FrameMainWindow final : public QMainWindow {
 public:
  explicit FrameMainWindow(CWnd& owner) : m_owner(&owner) {}
  // The window is destroyed: events that Qt still delivers before it deletes
  // this widget no longer reach the CWnd, which may be gone.
  void Detach() { m_owner = nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (m_owner != nullptr) TranslateEvent(*m_owner, event);
  }

 private:
  CWnd* m_owner;
};

// The decorations a window manager gives the frame: the caption and the
// system menu (with its close box) that the style asks for, and the
// minimise and maximise boxes only when it asks for them.
Qt::WindowFlags FrameFlags(DWORD style) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

class FrameNative final : public NativeWindow {
 public:
  FrameNative(CWnd& owner, const QString& title, DWORD style, const MenuResource* menu)
      : NativeWindow(owner),
        m_frame(new FrameMainWindow(owner)),
        m_client(new ClientWidget(owner, m_frame)),
        m_sizable((style & WS_THICKFRAME) != 0) {
    m_client->native = this;
    m_frame->setWindowFlags(FrameFlags(style));
    m_frame->setWindowTitle(title);
    m_frame->setCentralWidget(m_client);
    if (menu != nullptr) BuildMenu(*menu);
    m_frame->winId();  // makes the QWindow, so that it can be looked up
  }
  ~FrameNative() override { delete m_frame; }

  QWindow* TopLevel() const override { return m_frame != nullptr ? m_frame->windowHandle() : nullptr; }
  void Show(int showCommand) override {
    if (showCommand == SW_HIDE) {
      m_frame->hide();
      return;
    }
    if (showCommand == SW_SHOWMAXIMIZED) {
      // A window manager maximises only a window whose size may change, and
      // a maximised window has no sizing border: it fills the work area,
      // caption included. Without one the screen's geometry does it.
      m_frame->setMinimumSize(0, 0);
      m_frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      m_frame->setGeometry(ScreenGeometry());
      m_frame->showMaximized();
    } else {
      m_frame->show();
    }
    m_client->setFocus();
  }
  void Repaint() override { m_client->repaint(); }
  void Invalidate() override { m_client->update(); }
  // The rectangle is the outer one, frame included, as the window system
  // measures window rectangles (GetWindowRect gives it back).
  void MoveTo(const QRect& geometry) override {
    const QWindow* window = m_frame->windowHandle();
    Place(window != nullptr ? geometry.marginsRemoved(window->frameMargins()) : geometry);
  }
  QRect Client() const override { return m_client->rect(); }
  QRect Frame() const override { return m_frame->frameGeometry(); }
  void Focus() override {
    m_frame->activateWindow();
    m_client->setFocus();
  }
  bool Focused() const override { return m_client->hasFocus(); }
  void SetInputMethodEnabled(bool enabled) override {
    m_client->setAttribute(Qt::WA_InputMethodEnabled, enabled);
    if (!enabled && QGuiApplication::inputMethod() != nullptr) QGuiApplication::inputMethod()->reset();
  }
  void Dispose() override {
    m_client->native = nullptr;
    m_frame->Detach();
    m_frame->hide();
    m_frame->deleteLater();
    m_frame = nullptr;
  }

 private:
  // Without a sizing border the frame keeps the size the program gives it:
  // its smallest and largest sizes are that size.
  void Place(const QRect& geometry) {
    if (!m_sizable) m_frame->setFixedSize(geometry.size());
    m_frame->setGeometry(geometry);
  }

  void BuildMenu(const MenuResource& menu) {
    for (const PopupMenuResource& popup : menu.popups) {
      QMenu* qmenu = m_frame->menuBar()->addMenu(QString::fromStdString(popup.text));
      for (const MenuItemResource& item : popup.items) {
        QAction* action = qmenu->addAction(QString::fromStdString(item.text));
        const UINT id = item.commandId;
        CWnd* owner = &Owner();
        QObject::connect(action, &QAction::triggered, [owner, id] {
          if (owner->HasWindow()) owner->SendMessage(WM_COMMAND, id, 0);
        });
      }
    }
  }

  FrameMainWindow* m_frame;
  ClientWidget* m_client;
  bool m_sizable;
};

}  // namespace

std::unique_ptr<NativeWindow> CreatePopupWindow(CWnd& owner, const QString& title, CWnd* parent) {
  return std::make_unique<PopupNative>(owner, title, parent);
}

std::unique_ptr<NativeWindow> CreateFrameWindow(CWnd& owner, const QString& title, DWORD style,
                                                const MenuResource* menu) {
  return std::make_unique<FrameNative>(owner, title, style, menu);
}

}  // namespace platform
