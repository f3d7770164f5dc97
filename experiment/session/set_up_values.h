// What the set-up dialog asks for, kept from one experiment to the next
// (and by the application in its settings file between runs), and what the
// trial orders of this run are drawn from. The application owns them; the
// main frame hands them to each Start command. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "experiment/design/trial_list.h"

struct SetUpValues {
  std::string subjectId = "SBJ0000";  // UTF-8
  std::int32_t randomSeed = 0;        // the seed saved at exit
  // The seed g_random got at start-up (the clock's when the stored seed is
  // 0), and how many set-ups have drawn an order from it since (pilots
  // too), so that the experiment set up last is the ExperimentInRun-th of
  // the run.
  TrialOrderSource order;
  // The stored seed was 0 at start-up: order.SeedUsed came from the clock.
  bool seedFromClock = false;
};
