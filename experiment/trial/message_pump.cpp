#include "experiment/trial/message_pump.h"

#include <functional>
#include <utility>

#include "experiment/trial/pilot_participant.h"
#include "experiment/trial/pump_seams.h"
#include "input/experiment_window.h"
#include "platform/message_queue.h"

namespace {

PumpObserver& Observer() {
  static PumpObserver observer;
  return observer;
}

void Observe(const platform::QueuedMessage* taken, const TrialWorld& world) {
  if (Observer()) Observer()(taken, world);
}

}  // namespace

void SetPumpObserverForTesting(PumpObserver observer) { Observer() = std::move(observer); }

Press PumpMessages(const TrialWorld& world) {
  // A pilot's stand-in acts here, between two pumps, as a person's input
  // would arrive.
  if (world.standIn != nullptr) world.standIn->Turn();
  // The poll must see the press before its release undoes it: a release
  // that follows a press of this pump waits in the queue for the next pump.
  const bool drained =
      DispatchQueuedPressesApart([&world](const platform::QueuedMessage& taken) { Observe(&taken, world); });
  if (drained) Observe(nullptr, world);
  return world.window.Input();
}
