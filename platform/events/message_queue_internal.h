// Inside the platform layer only: putting messages into the thread's queue and
// taking out those of a window that is gone.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace platform {

// Queues a message stamped now ...
void PostToQueue(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
// ... or an input event with the stamps it came with (MSG::receivedNs,
// MSG::serverTime).
void PostInputToQueue(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, std::int64_t receivedNs, DWORD serverTime);
// Drops every queued message for `wnd` (its window has been destroyed).
void DropMessagesFor(CWnd* wnd);
// Lets Qt take in what the display server delivered; waits for it when asked.
void ProcessQtEvents(bool waitForMore);

}  // namespace platform
