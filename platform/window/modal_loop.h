// Inside the platform layer only: the loop of a modal dialog or message box.
#pragma once

#include <functional>

class CWnd;

namespace platform {

// Waits for Qt's events and dispatches the thread's queue until `finished`
// says so, or the session is ending (SessionEnding): a modal window must
// not keep a program that is asked to end from ending.
void RunModalLoop(const std::function<bool()>& finished);

// When a modal window closes, the window system activates its owner again,
// and the owner's set-focus handling decides where the keys go next. Without
// a window manager nobody would: the keyboard focus would stay with the
// closed window.
void ActivateOwner(CWnd* owner);

}  // namespace platform
