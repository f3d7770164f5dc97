// Inside the platform layer only: putting messages into the thread's queue and
// taking out those of a window that is gone.
#pragma once

#include "platform/win_types.h"

namespace platform {

void PostToQueue(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Drops every queued message for `wnd` (its window has been destroyed).
void DropMessagesFor(CWnd* wnd);
// Dispatches every queued message; false once WM_QUIT was taken (it is put
// back for the application's loop).
bool DispatchQueued();
// Lets Qt take in what the display server delivered; waits for it when asked.
void ProcessQtEvents(bool waitForMore);
DWORD MessageTime();

}  // namespace platform
