// The trigger port's settings as Vorlith.ini keeps them (the keys are listed
// in experiment/trial/trigger_port.h).
#pragma once

#include "experiment/trial/trigger_port.h"

class SettingsStore;

// The trigger settings of the store; absent keys keep their defaults.
TriggerSettings TriggerSettingsFrom(const SettingsStore& settings);
