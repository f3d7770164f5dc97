// The first step of every experiment: the set-up dialog and the trial list.
#pragma once

#include <functional>
#include <string>

#include "experiment/design/study_catalogue.h"
#include "experiment/design/trial_record.h"
#include "experiment/session/set_up_values.h"

// Asks for the subject ID and the random seed, starting from `values`. On
// OK keeps both there, switches the input method off, builds the
// catalogue's trials (80 built in) into `trials` in a new order with two
// draws per trial from the program's generator, and counts the set-up in
// values.order: 1. On cancel changes nothing and draws nothing: 0.
//
// The seed given here is not used until the next start-up: the generator is
// seeded only then, so each experiment of a run gets a new order.
// `studyFacts` is shown under the dialog's fields (UTF-8 lines), and under
// it the line `subjectFacts` gives for the subject ID in the field.
int SetupExperiment(SetUpValues& values, TrialTable& trials, const StudyCatalogue& catalogue = BuiltInStudyCatalogue(),
                    const std::string& studyFacts = {},
                    std::function<std::string(const std::string& subjectId)> subjectFacts = {});
