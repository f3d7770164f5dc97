// The overlapped frame window with a menu bar, and painting text into a
// window's client area.
#pragma once

#include <string>

#include "platform/resource_types.h"
#include "platform/window.h"

class CFrameWnd : public CWnd {
 public:
  // Creates the frame with the given menu; menu commands arrive as WM_COMMAND
  // with the item's identifier in the low word of wParam.
  bool Create(const std::string& className, const std::string& title, DWORD style, const RECT& rect, CWnd* parent,
              const MenuResource& menu);
  // A frame with a caption and the system menu (close button), no sizing
  // border: the program's main window.
  bool Create(const std::string& className, const std::string& title, const platform::Rect& rect, CWnd* parent,
              const MenuResource& menu) {
    return Create(className, title, WS_CAPTION | WS_SYSMENU, rect, parent, menu);
  }

 protected:
  std::unique_ptr<platform::NativeWindow> CreateNative(DWORD style, const std::string& title, CWnd* owner) override;

 private:
  const MenuResource* m_menu = nullptr;
};

// Painting inside a WM_PAINT handler, the way the window system paints: the
// client area has already been filled with the class's background.
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  void SetTextColor(platform::Colour color);
  void SetBkColor(platform::Colour color);
  // Draws UTF-8 text into the rectangle, placed as `layout` says.
  void DrawText(const std::string& text, const platform::Rect& rect, platform::TextLayout layout);

 private:
  CWnd* m_wnd;
  COLORREF m_textColor = 0;
  COLORREF m_backColor = 0xFFFFFF;
};

namespace platform {
// The program's main kind of window (caption, menu), and what paints into a
// window's client area from its OnPaint.
using FrameWindow = ::CFrameWnd;
using ClientPainter = ::CPaintDC;
}  // namespace platform
