#include "platform/frame_window.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>

#include "platform/internal/qt_window.h"
#include "platform/resource_types.h"

namespace platform {
namespace {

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

std::unique_ptr<NativeWindow> CreateFrameWindow(CWnd& owner, const QString& title, DWORD style,
                                                const MenuResource* menu) {
  return std::make_unique<FrameNative>(owner, title, style, menu);
}

}  // namespace platform

bool CFrameWnd::Create(const std::string& className, const std::string& title, DWORD style, const RECT& rect,
                       CWnd* parent, const MenuResource& menu) {
  m_pMenu = &menu;
  return CreateEx(0, className, title, style, rect, parent, 0);
}

std::unique_ptr<platform::NativeWindow> CFrameWnd::CreateNative(DWORD style, const std::string& title,
                                                                CWnd* /*owner*/) {
  return platform::CreateFrameWindow(*this, QString::fromStdString(title), style, m_pMenu);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_pWnd(wnd) {}
CPaintDC::~CPaintDC() = default;

void CPaintDC::SetTextColor(COLORREF color) { m_crText = color; }
void CPaintDC::SetBkColor(COLORREF color) { m_crBack = color; }

namespace {

QColor FromColorRef(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

int AlignmentFromFormat(UINT format) {
  int alignment = (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  if (format & DT_SINGLELINE) {
    alignment |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  } else {
    alignment |= Qt::AlignTop;
  }
  return alignment;
}

}  // namespace

void CPaintDC::DrawText(const std::string& text, const RECT& rect, UINT format) {
  QPainter* painter = m_pWnd->Native() != nullptr ? m_pWnd->Native()->ActivePainter() : nullptr;
  if (painter == nullptr) return;
  const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  const QString qtext = QString::fromStdString(text);
  // The background mode is opaque: the text's cell is filled first.
  const QRect cell = painter->boundingRect(target, AlignmentFromFormat(format), qtext);
  painter->fillRect(cell, FromColorRef(m_crBack));
  painter->setPen(FromColorRef(m_crText));
  painter->drawText(target, AlignmentFromFormat(format), qtext);
}
