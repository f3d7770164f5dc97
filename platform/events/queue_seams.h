// Seam of the message queue (platform/message_queue.h), defined in
// platform/events/message_queue.cpp: a message that no window sent.
#pragma once

#include "platform/win_types.h"

// Posts a message to the thread itself (hwnd null).
bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
