/*
 * Finds out whether Qt knows a touch screen, and switches touch registration on and off for a
 * window. The registration is kept by the window's native part, where the event translation asks
 * for it before it posts a WM_TOUCH; registering therefore fails while there is no native window.
 */
#include "platform/touch.h"

#include <QInputDevice>
#include <algorithm>

#include "platform/events/touch_internal.h"
#include "platform/events/touch_seams.h"
#include "platform/window/qt_window.h"

namespace platform {

bool HasTouchScreen() {
  const auto devices = QInputDevice::devices();
  return std::any_of(devices.begin(), devices.end(),
                     [](const QInputDevice* d) { return d->type() == QInputDevice::DeviceType::TouchScreen; });
}

}  // namespace platform

bool RegisterTouchWindow(CWnd* wnd, UINT /*flags*/) {
  if (wnd == nullptr || wnd->Native() == nullptr) return false;
  wnd->Native()->SetTouchRegistered(true);
  return true;
}

bool UnregisterTouchWindow(CWnd* wnd) {
  if (wnd == nullptr || wnd->Native() == nullptr) return false;
  wnd->Native()->SetTouchRegistered(false);
  return true;
}

namespace platform::testing {
void PostTouchMessage(CWnd& wnd, std::vector<TOUCHINPUT> inputs) {
  // Counted before the move, which leaves `inputs` without its points.
  const auto count = static_cast<WPARAM>(inputs.size());
  wnd.PostMessage(WM_TOUCH, count, OpenTouchInputHandle(std::move(inputs)));
}

bool TouchRegistered(const CWnd& wnd) { return wnd.Native() != nullptr && wnd.Native()->TouchRegistered(); }
}  // namespace platform::testing
