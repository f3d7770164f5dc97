/*
 * Keeps the GUI thread's messages in one deque and hands them out. Posting appends at the back;
 * PeekMessage first lets Qt deliver its pending events, which may append more, then takes the
 * oldest message that fits the filter. The dispatch and flush loops are built on that look, so
 * input that arrives while they run is handled in the same call.
 */
#include "platform/message_queue.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <deque>

#include "platform/events/message_queue_internal.h"
#include "platform/events/queue_seams.h"
#include "platform/monotonic_clock.h"

namespace {

// The GUI thread's queue. Only the GUI thread touches it.
std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}

bool Matches(const MSG& msg, CWnd* wnd, UINT filterMin, UINT filterMax) {
  // A null `wnd` fits every message; a given window never fits those posted to the thread itself,
  // so such a look passes over the WM_QUIT of PostQuitMessage.
  if (wnd != nullptr && msg.hwnd != wnd) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return msg.message >= filterMin && msg.message <= filterMax;
}

}  // namespace

namespace platform {

void PostToQueue(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostInputToQueue(wnd, message, wParam, lParam, MonotonicNs(), 0);
}

void PostInputToQueue(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, std::int64_t receivedNs,
                      DWORD serverTime) {
  // The millisecond time is cut from the same stamp, so the two agree: 1,234,567,890 ns gives
  // 1234.
  Queue().push_back(
      MSG{wnd, message, wParam, lParam, static_cast<DWORD>(receivedNs / 1'000'000), receivedNs, serverTime});
}

void DropMessagesFor(CWnd* wnd) {
  std::erase_if(Queue(), [wnd](const MSG& msg) { return msg.hwnd == wnd; });
}

void ProcessQtEvents(bool waitForMore) {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents(waitForMore ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

}  // namespace platform

bool PeekMessage(MSG* msg, CWnd* wnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  platform::ProcessQtEvents(false);
  auto& queue = Queue();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, wnd, filterMin, filterMax)) continue;
    *msg = *it;
    // Erasing invalidates `it`, so the loop must not go on after this. Without PM_REMOVE the next
    // look finds the same message again.
    if (removeFlags & PM_REMOVE) queue.erase(it);
    return true;
  }
  return false;
}

bool DispatchQueuedMessages(const std::function<bool(const MSG& taken)>& holdBack) {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // An unfiltered look takes the head of the queue: that is where a
    // held-back message goes again.
    if (holdBack && holdBack(msg)) {
      Queue().push_front(msg);
      return true;
    }
    // The quit belongs to the application's loop; dispatching it would lose it.
    if (msg.message == WM_QUIT) {
      // At the back, so messages that were queued behind the quit now come before it. False means
      // that a quit is waiting; true can also mean a held-back message, not an empty queue.
      Queue().push_back(msg);
      return false;
    }
    DispatchMessage(&msg);
  }
  return true;
}

namespace {
bool IsPress(UINT message) { return message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN; }
bool IsRelease(UINT message) { return message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP; }
}  // namespace

// With down, up queued, the first call dispatches the down and leaves the up at the head; the next
// call starts with `pressed` false and lets it go. `seen` is not told of a message held back.
bool DispatchQueuedPressesApart(const std::function<void(const MSG& taken)>& seen) {
  bool pressed = false;
  const auto holdBack = [&pressed, &seen](const MSG& taken) {
    if (pressed && IsRelease(taken.message)) return true;
    if (seen) seen(taken);
    pressed = pressed || IsPress(taken.message);
    return false;
  };
  return DispatchQueuedMessages(holdBack);
}

// One message of each range per pass, both looked for in every pass, until a
// pass finds neither.
void FlushInputMessages() {
  MSG msg;
  for (;;) {
    const bool key = PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    const bool mouse = PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
    if (!key && !mouse) return;
  }
}

void PostQuitMessage(int exitCode) { platform::PostToQueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  platform::PostToQueue(nullptr, message, wParam, lParam);
  return true;
}
