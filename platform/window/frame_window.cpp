#include "platform/frame_window.h"

#include <QPainter>

#include "platform/resource_types.h"
#include "platform/window/qt_window.h"

bool CFrameWnd::Create(const std::string& className, const std::string& title, DWORD style, const RECT& rect,
                       CWnd* parent, const MenuResource& menu) {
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

void CPaintDC::DrawText(const std::string& text, const platform::Rect& rect, platform::TextLayout format) {
  QPainter* painter = m_wnd->Native() != nullptr ? m_wnd->Native()->ActivePainter() : nullptr;
  if (painter == nullptr) return;
  const QRect target(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  const QString qtext = QString::fromStdString(text);
  // The background mode is opaque: the text's cell is filled first.
  const QRect cell = painter->boundingRect(target, AlignmentFromFormat(format), qtext);
  painter->fillRect(cell, FromColorRef(m_backColor));
  painter->setPen(FromColorRef(m_textColor));
  painter->drawText(target, AlignmentFromFormat(format), qtext);
}
