// DispatchMessage and GetCurrentMessage (declared with the queue): running a
// window's handler is the windows' business, so the queue itself needs to
// know nothing of CWnd.
#include <utility>

#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

// The message whose handler DispatchMessage is running; handlers pump the
// queue themselves (a trial inside a menu command), so dispatches nest.
const MSG* g_currentMessage = nullptr;

}  // namespace

LRESULT DispatchMessage(const MSG* msg) {
  if (msg->hwnd == nullptr || !msg->hwnd->HasWindow()) return 0;
  const MSG* outer = std::exchange(g_currentMessage, msg);
  const LRESULT result = msg->hwnd->WindowProc(msg->message, msg->wParam, msg->lParam);
  g_currentMessage = outer;
  return result;
}

const MSG* GetCurrentMessage() { return g_currentMessage; }
