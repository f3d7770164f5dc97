// The values the whole program shares: set at start-up and by the set-up
// dialog, read by the windows, the experiment and the results file.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

struct ProgramValues {
  std::string m_windowClassName;   // the one registered window class
  std::int32_t m_screenWidth = 0;  // physical pixels
  std::int32_t m_screenHeight = 0;
  std::string m_subjectId = "SBJ0000";  // UTF-8
  std::int32_t m_randomSeed = 0;        // the seed saved at exit
  // What the trial orders of this run are drawn from: the seed the
  // generator got at start-up (the clock's when the stored seed is 0), and
  // how many set-ups have drawn an order since (pilots too), so that the
  // current experiment is the m_experimentsSetUp-th of the run.
  std::int32_t m_seedUsed = 0;
  std::int32_t m_experimentsSetUp = 0;
};

extern ProgramValues g_values;
