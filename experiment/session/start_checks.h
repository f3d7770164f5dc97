// What must hold before an experiment starts, each checked at Start and,
// when it does not hold, told to the experimenter: the study's settings,
// its catalogue file and the trigger port.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "experiment/design/study.h"
#include "experiment/design/study_catalogue.h"
#include "experiment/trial/trigger_port.h"

// True when `refusal` is empty; else false, with the refusal shown to the
// experimenter as an error.
bool NoRefusal(const std::string& refusal);

// True when the study's settings can be used (CheckStudySettings); false,
// with the message naming each that cannot.
bool StudySettingsPass(const StudySettings& settings);

// The catalogue of `path` (LoadCatalogue); nullopt, with the message naming
// the file and its problems, when it cannot be used.
std::optional<StudyCatalogue> CatalogueToStart(const std::string& path);

// True when the trigger port the settings name is open, as `port`, or none
// is named, `port` null (OpenTriggerPort); false, with the message naming
// the port and why.
bool TriggerPortReady(const TriggerSettings& settings, std::unique_ptr<TriggerPort>& port);
