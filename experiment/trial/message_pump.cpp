#include "experiment/trial/message_pump.h"

#include <functional>
#include <utility>

#include "experiment/trial/pilot_participant.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"
#include "testing/pump_seams.h"

namespace {

PumpObserver& Observer() {
  static PumpObserver observer;
  return observer;
}

void Observe(const MSG* taken, const TrialWorld& world) {
  if (Observer()) Observer()(taken, world);
}

bool IsPress(UINT message) { return message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN; }

bool IsRelease(UINT message) { return message == WM_KEYUP || message == WM_LBUTTONUP || message == WM_RBUTTONUP; }

}  // namespace

void SetPumpObserverForTesting(PumpObserver observer) { Observer() = std::move(observer); }

Press PumpMessages(const TrialWorld& world) {
  // A pilot's stand-in acts here, between two pumps, as a person's input
  // would arrive.
  if (world.standIn != nullptr) world.standIn->Turn();
  // The poll must see the press before its release undoes it: a release
  // that follows a press of this pump waits in the queue for the next pump.
  // Each message is still looked at once: a held-back release goes back to
  // the head of the queue, where it was.
  bool pressed = false;
  const auto holdBack = [&pressed, &world](const MSG& taken) {
    if (pressed && IsRelease(taken.message)) return true;
    Observe(&taken, world);
    pressed = pressed || IsPress(taken.message);
    return false;
  };
  if (DispatchQueuedMessages(holdBack)) Observe(nullptr, world);
  return world.window.Input();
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
