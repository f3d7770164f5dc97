/*
 * Pumps Qt events and queued messages while a modal window is open, and returns focus to its
 * owner.
 */
#include "platform/window/modal_loop.h"

#include "platform/events/message_queue_internal.h"
#include "platform/events/session_end.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace platform {

void RunModalLoop(const std::function<bool()>& finished) {
  // Tested before waiting, so an already ended dialog returns at once.
  while (!finished() && !SessionEnding()) {
    ProcessQtEvents(true);
    // A WM_QUIT stays queued for the application's loop.
    DispatchQueuedMessages();
  }
}

void ActivateOwner(CWnd* owner) {
  if (owner != nullptr && owner->HasWindow()) owner->SetFocus();
}

}  // namespace platform
