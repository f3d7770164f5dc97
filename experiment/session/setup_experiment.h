// The first step of every experiment: the set-up dialog and the trial list.
#pragma once

#include <string>

#include "experiment/design/study_catalogue.h"

// Asks for the subject ID and the random seed. On OK keeps both as the
// current values, switches the input method off and builds the catalogue's
// trials (80 built in) in a new order with two draws per trial from the
// program's generator: 1. On cancel changes nothing and draws nothing: 0.
//
// The seed given here is not used until the next start-up: the generator is
// seeded only then, so each experiment of a run gets a new order.
// `studyFacts` is shown under the dialog's fields (UTF-8 lines).
int SetupExperiment(const StudyCatalogue& catalogue = BuiltInStudyCatalogue(), const std::string& studyFacts = {});
