// The study's settings as Vorlith.ini keeps them (the keys are listed in
// experiment/design/study.h).
#pragma once

#include "experiment/design/study.h"

class SettingsStore;

// The study settings of the store; absent keys keep their defaults.
StudySettings StudySettingsFrom(const SettingsStore& settings);
