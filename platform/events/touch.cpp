#include "platform/touch.h"

#include <QInputDevice>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/events/touch_internal.h"
#include "platform/events/touch_seams.h"
#include "platform/window/qt_window.h"

namespace {

std::map<LPARAM, std::vector<TOUCHINPUT>>& OpenHandles() {
  static std::map<LPARAM, std::vector<TOUCHINPUT>> handles;
  return handles;
}

}  // namespace

namespace platform {

bool HasTouchScreen() {
  const auto devices = QInputDevice::devices();
  return std::any_of(devices.begin(), devices.end(),
                     [](const QInputDevice* d) { return d->type() == QInputDevice::DeviceType::TouchScreen; });
}

LPARAM OpenTouchInputHandle(std::vector<TOUCHINPUT> inputs) {
  static LPARAM next = 0;
  // Handles of messages that were never handled (a window destroyed with
  // touch messages queued) are few; keep the table from growing for ever.
  constexpr std::size_t kMaxOpen = 256;
  if (OpenHandles().size() >= kMaxOpen) OpenHandles().erase(OpenHandles().begin());
  OpenHandles()[++next] = std::move(inputs);
  return next;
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

bool GetTouchInputInfo(LPARAM handle, UINT count, TOUCHINPUT* inputs, int recordSize) {
  const auto it = OpenHandles().find(handle);
  if (it == OpenHandles().end() || recordSize != static_cast<int>(sizeof(TOUCHINPUT))) return false;
  const std::size_t n = std::min<std::size_t>(count, it->second.size());
  std::copy_n(it->second.begin(), n, inputs);
  return true;
}

bool CloseTouchInputHandle(LPARAM handle) { return OpenHandles().erase(handle) == 1; }

namespace platform::testing {
void PostTouchMessage(CWnd& wnd, std::vector<TOUCHINPUT> inputs) {
  const auto count = static_cast<WPARAM>(inputs.size());
  wnd.PostMessage(WM_TOUCH, count, OpenTouchInputHandle(std::move(inputs)));
}

bool TouchRegistered(const CWnd& wnd) { return wnd.Native() != nullptr && wnd.Native()->TouchRegistered(); }
}  // namespace platform::testing
