// Seam of the trial's pump (experiment/trial/message_pump.h), defined in
// experiment/trial/message_pump.cpp.
#pragma once

#include <functional>

#include "experiment/trial/trial_world.h"
#include "platform/message_queue.h"

// The observer sees each message PumpMessages takes, before it is
// dispatched, and then null just before the pump returns; with each, the
// world of the trial that pumps. What the observer
// posts on that last call waits for the next pump, as input that arrives
// between two pumps does. An empty function removes the observer.
using PumpObserver = std::function<void(const platform::QueuedMessage* taken, const TrialWorld& world)>;
void SetPumpObserverForTesting(PumpObserver observer);
