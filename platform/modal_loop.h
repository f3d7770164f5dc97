// Inside the platform layer only: the loop of a modal dialog or message box.
#pragma once

#include <functional>

namespace platform {

// Waits for Qt's events and dispatches the thread's queue until `finished`
// says so.
void RunModalLoop(const std::function<bool()>& finished);

}  // namespace platform
