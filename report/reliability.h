// The split-half reliability of each bias over the experiments reported:
// a property of a sample, not of one experiment. Told once for each bias
// measured (the sweet bias, the bias toward threat, ...), over the
// experiments that measured it: a correlation across experiments of
// different designs means nothing. A pilot counts only when asked for: the
// stand-in's answers say nothing of how reliable the bias is in children.
//
// Two figures each: the permutation split-half (report/split_half.h) and
// the single split into the odd and the even kept trials of each condition.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "report/report_table.h"
#include "report/split_half.h"

namespace report {

class Reliabilities {
 public:
  Reliabilities(const Resampling& resampling, bool includePilots)
      : m_resampling(resampling), m_includePilots(includePilots) {}

  void Count(const ExperimentReport& report);
  // Both figures of every bias counted; the sweet bias's when none was.
  void Tell(std::ostream& out) const;

 private:
  struct OfOneBias {
    std::string bias;  // "sweet bias", "bias toward threat"
    std::vector<double> oddHalves, evenHalves;
    std::vector<ConditionRts> kept;  // each experiment's kept RTs, for the permutation split-half
    int pilotsLeftOut = 0;           // pilots with kept trials, not counted
  };

  OfOneBias& Of(const ExperimentReport& report);
  void TellOne(std::ostream& out, const OfOneBias& bias) const;

  Resampling m_resampling;
  bool m_includePilots;
  std::vector<OfOneBias> m_biases;  // in the order they were first met
};

}  // namespace report
