/*
 * Carries a CWnd from creation to destruction and routes its messages. CreateEx builds the native
 * window, registers it so that Qt events find their CWnd, and then sends WM_CREATE; DestroyWindow
 * undoes this in reverse. Sent messages run at once through WindowProc, while posted ones wait in
 * the queue. The geometry and display calls pass to the native window and do nothing, or return an
 * empty rectangle, when there is none.
 */
#include "platform/window.h"

#include <QGuiApplication>

#include "platform/events/message_queue_internal.h"
#include "platform/window/qt_window.h"

namespace {

CWnd* g_lastFocus = nullptr;
platform::WindowDestroyedObserver g_destroyedObserver = nullptr;

// Searches the most derived map first and then its bases, so a derived class's entry hides a base
// entry for the same message. WM_COMMAND entries must also match the command id in the low word of
// wParam.
const CWnd::MessageMapEntry* FindEntry(const CWnd::MessageMap* map, UINT message, WPARAM wParam) {
  for (; map != nullptr; map = map->base) {
    for (std::size_t i = 0; i < map->count; ++i) {
      const auto& entry = map->entries[i];
      if (entry.message != message) continue;
      if (message == WM_COMMAND && entry.commandId != LOWORD(wParam)) continue;
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

CWnd::CWnd() = default;

// Derived parts are already gone here, so WM_DESTROY sent from this point reaches no derived
// override. A class that needs it must call DestroyWindow earlier.
CWnd::~CWnd() {
  if (HasWindow()) DestroyWindow();
  if (g_lastFocus == this) g_lastFocus = nullptr;
}

const CWnd::MessageMap* CWnd::ClassMessageMap() {
  static const MessageMap map{nullptr, nullptr, 0};
  return &map;
}

// A plain window is a pop-up: the bare display surface. A frame with its
// caption and menu is CFrameWnd's own creation.
std::unique_ptr<platform::NativeWindow> CWnd::CreateNative(DWORD /*style*/, const std::string& title, CWnd* owner) {
  return platform::CreatePopupWindow(*this, QString::fromStdString(title), owner);
}

bool CWnd::CreateEx(DWORD /*exStyle*/, const std::string& /*className*/, const std::string& title, DWORD style,
                    const RECT& rect, CWnd* owner, UINT /*id*/) {
  if (HasWindow()) return false;
  m_native = CreateNative(style, title, owner);
  if (!m_native) return false;
  platform::RegisterNative(m_native->TopLevel(), this);
  m_native->MoveTo(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  // A refused creation still goes through DestroyWindow, so WM_DESTROY is sent and the observer is
  // called for it too.
  if (SendMessage(WM_CREATE) == -1) {
    DestroyWindow();
    return false;
  }
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return true;
}

bool CWnd::DestroyWindow() {
  if (!HasWindow()) return false;
  SendMessage(WM_DESTROY);
  // Comes after WM_DESTROY so that messages its handler posted to this window are dropped as well.
  platform::DropMessagesFor(this);
  platform::UnregisterNative(this);
  m_native->Dispose();
  m_native.reset();
  if (g_lastFocus == this) g_lastFocus = nullptr;
  if (g_destroyedObserver != nullptr) g_destroyedObserver(this);
  return true;
}

void CWnd::ShowWindow(int showCommand) {
  if (HasWindow()) m_native->Show(showCommand);
}

void CWnd::UpdateWindow() {
  if (HasWindow()) m_native->Repaint();
}

void CWnd::SetWindowPos(int x, int y, int width, int height) {
  if (!HasWindow()) return;
  m_native->MoveTo(QRect(x, y, width, height));
  m_native->Show(SW_SHOW);
  if (QWindow* window = m_native->TopLevel()) window->raise();
}

void CWnd::InvalidateRect(bool /*erase*/) {
  if (HasWindow()) m_native->Invalidate();
}

RECT CWnd::GetClientRect() const {
  if (!HasWindow()) return {};
  const QRect r = m_native->Client();
  return {0, 0, r.width(), r.height()};
}

RECT CWnd::GetWindowRect() const {
  if (!HasWindow()) return {};
  const QRect r = m_native->Frame();
  // QRect::right() is left + width - 1, but RECT's right edge is exclusive: left 100 and width 640
  // give 740, not 739.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::SetFocus() {
  if (!HasWindow()) return;
  g_lastFocus = this;
  m_native->Focus();
}

bool CWnd::HasFocus() const { return GetFocusWindow() == this; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!HasWindow()) return false;
  platform::PostToQueue(this, message, wParam, lParam);
  return true;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A map entry's result is final, even 0: the role handlers are then not tried.
  if (const MessageMapEntry* entry = FindEntry(GetMessageMap(), message, wParam)) {
    return (this->*(entry->handler))(wParam, lParam);
  }
  LRESULT result = 0;
  if (DispatchToRole(message, wParam, lParam, result)) return result;
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/) {
  if (message == WM_CLOSE) DestroyWindow();
  return 0;
}

void platform::SetWindowDestroyedObserver(WindowDestroyedObserver observer) { g_destroyedObserver = observer; }

CWnd* GetFocusWindow() {
  // Qt's focus window wins; the last SetFocus target answers only when Qt's is none of ours.
  if (CWnd* focused = platform::WindowFromQt(QGuiApplication::focusWindow())) return focused;
  return (g_lastFocus != nullptr && g_lastFocus->HasWindow()) ? g_lastFocus : nullptr;
}
