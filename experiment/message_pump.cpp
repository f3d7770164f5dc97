#include "experiment/message_pump.h"

#include <utility>

#include "experiment/pilot_participant.h"
#include "platform/message_queue.h"

namespace {
PumpObserver& Observer() {
  static PumpObserver observer;
  return observer;
}

void Observe(const MSG* taken) {
  if (Observer()) Observer()(taken);
}

bool IsPress(UINT message) {
  return message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN;
}

bool IsRelease(UINT message) { return message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP; }

}  // namespace

void SetPumpObserverForTesting(PumpObserver observer) { Observer() = std::move(observer); }

void PumpMessages() {
  // A pilot's stand-in acts here, between two pumps, as a person's input
  // would arrive.
  PilotParticipantTurn();
  MSG msg;
  bool pressed = false;
  for (;;) {
    // The poll must see the press before its release undoes it. Only after
    // a press is the next message looked at before it is taken: the common
    // pump takes each message with one look.
    if (pressed && (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) || IsRelease(msg.message))) break;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    Observe(&msg);
    // The quit belongs to the application's loop; dispatching it would lose it.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchMessage(&msg);
    pressed = pressed || IsPress(msg.message);
  }
  Observe(nullptr);
}

// One message of each range per pass, both looked for in every pass, until a
// pass finds neither.
void FlushInput() {
  MSG msg;
  for (;;) {
    const bool key = PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE);
    const bool mouse = PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
    if (!key && !mouse) return;
  }
}
