// A lab's study for the tests of its files: threat against neutral faces,
// chairs against lamps, one pair each, 1 s pictures and a half-second blank.
#pragma once

#include "experiment/design/study.h"

inline Study FacesStudy() {
  Study study;
  study.catalogue.critical = {{"angry 1", "calm 1"}};
  study.catalogue.filler = {{"chair 1", "lamp 1"}};
  study.catalogue.criticalCategories = {"threat", "neutral"};
  study.catalogue.fillerCategories = {"chair", "lamp"};
  study.intervals = {1000, 500};
  return study;
}
