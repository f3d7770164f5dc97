// What the set-up dialog shows under its fields, read-only: the study that
// will run and the folder its files go to, so that the experimenter sees a
// wrong catalogue, interval or folder before the child sits down.
#pragma once

#include <string>

#include "experiment/design/study.h"
#include "experiment/design/study_catalogue.h"

// A few lines (UTF-8): the catalogue (built-in, or the file's name) with its
// pairs, trials and categories; the picture and blank intervals and the
// practice trials; the folder (UTF-8) the files go to.
std::string StudyFacts(const StudySettings& settings, const StudyCatalogue& catalogue, const std::string& folder);
