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

// The full-screen window shown over `wnd` whose owner it is (the experiment
// window over the main frame), or null. A box the owner opens while it is
// covered must stand over the cover: a Wayland compositor shows over a
// full-screen window only the dialogs that are that window's own, and would
// keep the box hidden behind it, out of the experimenter's reach.
QWindow* FullScreenCoverOf(const CWnd* wnd);

}  // namespace platform
