// The GUI thread's message queue. Qt's own events are taken in first (without
// blocking), turned into posted or sent messages, then messages are taken from
// the queue in arrival order.
#pragma once

#include <functional>

#include "platform/win_types.h"

namespace platform {
// A message as the queue holds it, for those who watch what a pump takes.
using QueuedMessage = ::MSG;
}  // namespace platform

// Takes the first queued message for `wnd` (null: any window, and messages
// posted to the thread) whose number lies in [filterMin, filterMax]; both 0
// mean every message. With PM_REMOVE the message leaves the queue. Never waits.
bool PeekMessage(MSG* msg, CWnd* wnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Runs the target window's handler and returns its result.
LRESULT DispatchMessage(const MSG* msg);
// The message whose handler DispatchMessage is running now, with its stamps;
// null inside a handler that was sent, not dispatched.
const MSG* GetCurrentMessage();
// Posts WM_QUIT to the thread: the application's loop ends.
void PostQuitMessage(int exitCode);

// Dispatches every queued message, in arrival order, and returns as soon as
// the queue is empty. Never waits. A WM_QUIT is not dispatched: it is queued
// again, behind anything posted since, for the application's loop, and ends
// the drain with false. `holdBack`, when given, sees each message as it is
// taken, WM_QUIT included; a message it holds back goes back to the head of
// the queue, undispatched, and ends the drain with true.
bool DispatchQueuedMessages(const std::function<bool(const MSG& taken)>& holdBack = {});

// Dispatches every queued message as DispatchQueuedMessages does, except that
// a release (key-up, button-up) that follows a press (key-down, button-down)
// dispatched by the same call stays queued, at the head, for the next call:
// a quick tap or click whose press and release arrive together is still seen
// as a press between the two calls. Each message is looked at once. `seen`,
// when given, sees each message it dispatches (and a WM_QUIT) before the
// dispatch. False when a WM_QUIT ended the drain.
bool DispatchQueuedPressesApart(const std::function<void(const MSG& taken)>& seen = {});

// Removes every queued keyboard (WM_KEYFIRST..WM_KEYLAST) and mouse
// (WM_MOUSEFIRST..WM_MOUSELAST) message of every window and of the thread,
// without dispatching it: no handler sees them. Other messages, touch among
// them, stay queued in their order.
void FlushInputMessages();
