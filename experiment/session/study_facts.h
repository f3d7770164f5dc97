// What the set-up dialog shows under its fields, read-only: the study that
// will run and the folder its files go to, the seed this experiment's order
// comes from, and the file its results join, so that the experimenter sees
// a wrong catalogue, interval, folder or subject ID before the child sits
// down.
#pragma once

#include <string>

#include "experiment/design/study.h"
#include "experiment/design/study_catalogue.h"
#include "experiment/session/set_up_values.h"

// A few lines (UTF-8): the catalogue (built-in, or the file's name) with its
// pairs, trials and categories; the picture and blank intervals and the
// practice trials; the folder (UTF-8) the files go to.
std::string StudyFacts(const StudySettings& settings, const StudyCatalogue& catalogue, const std::string& folder);

// The seed that orders this experiment: the one Brenzil started with (or
// took from the clock, for a stored 0), and what a seed typed in the dialog
// does: it orders the experiments after the next start. One line (UTF-8).
std::string SeedFact(const SetUpValues& values);

// The results file the subject ID in the field names ("<ID>.csv", a pilot's
// "<ID>-pilot.csv"): new, or how many experiments it holds, the last of them
// when, and that this one will be appended. Empty for an ID that names no
// file (the dialog refuses it at OK). One line (UTF-8).
std::string SubjectFileFact(const std::string& subjectId, bool pilot);
