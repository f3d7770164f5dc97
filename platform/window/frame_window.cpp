/*
 * Creates the frame window with its menu and draws text on a window while it paints. The colours
 * set on CPaintDC are only stored; DrawText applies them to the painter that the native window
 * lends.
 */
#include "platform/frame_window.h"

#include <QPainter>

#include "platform/resource_types.h"
#include "platform/window/qt_text.h"
#include "platform/window/qt_window.h"

bool CFrameWnd::Create(const std::string& className, const std::string& title, DWORD style, const RECT& rect,
                       CWnd* parent, const MenuResource& menu) {
  // Set before CreateEx, which has no argument for a menu; CreateNative reads it from here. Only
  // the address is kept, so the menu must outlive that use.
  m_menu = &menu;
  return CreateEx(0, className, title, style, rect, parent, 0);
}

std::unique_ptr<platform::NativeWindow> CFrameWnd::CreateNative(DWORD style, const std::string& title,
                                                                CWnd* /*owner*/) {
  return platform::CreateFrameWindow(*this, QString::fromStdString(title), style, m_menu);
}

CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd) {}
CPaintDC::~CPaintDC() = default;

void CPaintDC::SetTextColor(COLORREF color) { m_textColor = color; }
void CPaintDC::SetBkColor(COLORREF color) { m_backColor = color; }

void CPaintDC::DrawText(const std::string& text, const platform::Rect& rect, platform::TextLayout format) {
  QPainter* painter = m_wnd->Native() != nullptr ? m_wnd->Native()->ActivePainter() : nullptr;
  // A painter is lent only during a paint event, so a call at another time draws nothing.
  if (painter == nullptr) return;
  const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  const QString qtext = QString::fromStdString(text);
  // The background mode is opaque: the text's cell is filled first.
  const QRect cell = painter->boundingRect(target, platform::QtAlignment(format), qtext);
  painter->fillRect(cell, platform::QtColour(m_backColor));
  painter->setPen(platform::QtColour(m_textColor));
  painter->drawText(target, platform::QtAlignment(format), qtext);
}
