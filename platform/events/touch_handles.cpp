// The points each queued touch message carries, from its posting until its
// handler has read them; apart from the touch windows' registration, which
// asks the window, so that the dispatch reading them needs no window.
#include <algorithm>
#include <map>

#include "platform/events/touch_internal.h"

namespace {

std::map<LPARAM, std::vector<TOUCHINPUT>>& OpenHandles() {
  static std::map<LPARAM, std::vector<TOUCHINPUT>> handles;
  return handles;
}

}  // namespace

namespace platform {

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

bool GetTouchInputInfo(LPARAM handle, UINT count, TOUCHINPUT* inputs, int recordSize) {
  const auto it = OpenHandles().find(handle);
  if (it == OpenHandles().end() || recordSize != static_cast<int>(sizeof(TOUCHINPUT))) return false;
  const std::size_t n = std::min<std::size_t>(count, it->second.size());
  std::copy_n(it->second.begin(), n, inputs);
  return true;
}

bool CloseTouchInputHandle(LPARAM handle) { return OpenHandles().erase(handle) == 1; }
