// The study's settings as Vorlith.ini keeps them (the keys are listed in
// experiment/study.h).
#pragma once

#include "experiment/study.h"

class SettingsStore;

// The study settings of the store; absent keys keep their defaults.
StudySettings StudySettingsFrom(const SettingsStore& settings);
