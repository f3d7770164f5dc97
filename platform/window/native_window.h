// Inside the platform layer only: the Qt objects behind a CWnd.
#pragma once

class CWnd;
class QWindow;
class QWidget;

namespace platform {

// The top-level QWindow of a window (for a pop-up, the display surface
// itself), or null when the CWnd has no window.
QWindow* SurfaceOf(const CWnd& wnd);

// The top-level widget of a window, the parent for the dialogs and message
// boxes it owns; null when there is none (a null `wnd`, no window, or a
// pop-up without widgets).
QWidget* OwnerWidgetOf(const CWnd* wnd);

}  // namespace platform
