// Trial-level bias scores (the nearest-trial method): how the bias moves
// within a session.
//
// The series is the experiment's critical trials in the order they ran
// (fillers left out). A trial that was not kept stays in it as a gap: it
// gets no score and is never a match. Each kept trial's match is the
// nearest kept trial of the other condition within kMatchWindow positions
// of the series either side, the earlier one on a tie; its score is the
// match's RT minus its own when its probe was where the flagged category
// was, its own RT minus the match's otherwise (positive: attention drawn
// to the flagged pictures). A trial with no match has no score.
//
// Summaries: the mean of the positive scores (toward) and the size of the
// mean of the negative ones (away), the largest positive score and the size
// of the most negative one (peaks; none without a score of that sign), the
// variability (the mean size of the change between adjacent positions of
// the series that both have a score), and how many scores were positive,
// negative, and how many kept trials had none. A score of exactly 0 is
// neither toward nor away.
#pragma once

#include <vector>

namespace report {

inline constexpr int kMatchWindow = 5;

// One critical trial of the series.
struct SeriesTrial {
  int trial = 0;           // its number in the experiment
  bool atFlagged = false;  // the probe was where the flagged category was
  bool kept = false;       // a correct answer the cleaning kept
  double rt = 0;
};

struct TrialLevelBias {
  std::vector<double> scores;                                      // one per trial of the series, NaN where none
  double meanToward, meanAway, peakToward, peakAway, variability;  // ms; NaN where none
  int toward = 0, away = 0, unscored = 0;
};

TrialLevelBias TrialLevelBiasOf(const std::vector<SeriesTrial>& series);

}  // namespace report
