#include "platform/modal_loop.h"

#include "platform/message_queue_internal.h"

namespace platform {

void RunModalLoop(const std::function<bool()>& finished) {
  while (!finished()) {
    ProcessQtEvents(true);
    // A WM_QUIT stays queued for the application's loop.
    DispatchQueued();
  }
}

}  // namespace platform
