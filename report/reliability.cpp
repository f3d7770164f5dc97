/*
 * Gathers the experiments' halves and kept reaction times by bias, then prints two reliability
 * lines for each bias. Count must have seen every report before Tell is called, since the
 * correlations run over whole samples. Both kinds of line fall back to saying what is needed when
 * no figure can be given, and both carry the same note on pilots left out.
 */
#include "report/reliability.h"

#include <cmath>
#include <cstdio>

#include "report/bias_detail.h"
#include "report/statistics.h"

namespace report {
namespace {

// "sweet bias" for "Sweet bias", "bias toward threat" for "Bias toward threat".
std::string InASentence(std::string bias) {
  // Shifts the first letter from upper to lower case by its distance from 'A', so the name must
  // begin with a capital ASCII letter: 'S' becomes 's'.
  bias[0] = static_cast<char>(bias[0] - 'A' + 'a');
  return bias;
}

std::string PilotsLeftOut(int pilots) {
  if (pilots == 0) return "";
  return "; " + std::to_string(pilots) + (pilots == 1 ? " pilot" : " pilots") +
         " left out (--include-pilots counts them)";
}

std::string OddEvenLine(const std::string& bias, const std::vector<double>& odd, const std::vector<double>& even) {
  const double r = Correlation(odd, even);
  char line[512];
  // Correlation's result is not finite when there is no r to give; the other branch then names the
  // condition and how many experiments were counted.
  if (std::isfinite(r)) {
    std::snprintf(line, sizeof line,
                  "Odd/even split-half reliability of the %s over %zu experiments: r = %.3f between the odd and "
                  "even halves, Spearman-Brown %.3f",
                  bias.c_str(), odd.size(), r, SpearmanBrown(r));
  } else {
    std::snprintf(line, sizeof line,
                  "Odd/even split-half reliability of the %s: needs 3 or more experiments whose halves differ "
                  "(%zu counted)",
                  bias.c_str(), odd.size());
  }
  return line;
}

std::string PermutationLine(const std::string& bias, const std::vector<ConditionRts>& kept,
                            const Resampling& resampling) {
  const SplitHalfReliability reliability = PermutationSplitHalf(kept, resampling);
  char splits[96], line[512];
  // When all the splits asked for counted, or none did, the plain number is enough. Otherwise both
  // are told, as in "4990 of 5000 random splits".
  if (reliability.splits == resampling.splits || reliability.splits == 0) {
    std::snprintf(splits, sizeof splits, "%d random splits, seed %u", resampling.splits,
                  static_cast<unsigned>(resampling.seed));
  } else {
    std::snprintf(splits, sizeof splits, "%d of %d random splits, seed %u", reliability.splits, resampling.splits,
                  static_cast<unsigned>(resampling.seed));
  }
  if (reliability.splits > 0) {
    std::snprintf(line, sizeof line,
                  "Permutation split-half reliability of the %s over %zu experiments: Spearman-Brown median %.3f, "
                  "95%% interval %.3f to %.3f (%s)",
                  bias.c_str(), reliability.experiments, reliability.corrected.median, reliability.corrected.low,
                  reliability.corrected.high, splits);
  } else {
    std::snprintf(line, sizeof line,
                  "Permutation split-half reliability of the %s: needs 3 or more experiments with 2 or more kept "
                  "trials of each condition whose halves differ (%zu counted; %s)",
                  bias.c_str(), reliability.experiments, splits);
  }
  return line;
}

}  // namespace

// Finds the entry for the report's bias, or adds an empty one. The reference holds only until the
// next call, since adding to the vector may move its entries.
Reliabilities::OfOneBias& Reliabilities::Of(const ExperimentReport& report) {
  const std::string bias = InASentence(BiasName(report));
  for (OfOneBias& of : m_biases) {
    if (of.bias == bias) return of;
  }
  return m_biases.emplace_back(OfOneBias{bias, {}, {}, {}, 0});
}

void Reliabilities::Count(const ExperimentReport& report) {
  OfOneBias& of = Of(report);
  const SweetBias& halves = report.analysis.bias;
  // A half without a finite value cannot enter a correlation.
  const bool bothHalves = std::isfinite(halves.oddHalf) && std::isfinite(halves.evenHalf);
  // A pilot left out is noted only if it had both halves, so the note counts just those that would
  // have entered the odd/even figure.
  if (report.pilot && !m_includePilots) {
    if (bothHalves) ++of.pilotsLeftOut;
    return;
  }
  // Added before the check on the halves: the permutation figure makes its own choice of
  // experiments, so its count may differ from the odd/even one.
  of.kept.push_back(KeptConditionRts(*report.experiment, report.analysis));
  if (!bothHalves) return;
  // Both halves are pushed together, which keeps the two vectors equally long and paired by
  // experiment.
  of.oddHalves.push_back(halves.oddHalf);
  of.evenHalves.push_back(halves.evenHalf);
}

void Reliabilities::TellOne(std::ostream& out, const OfOneBias& of) const {
  out << PermutationLine(of.bias, of.kept, m_resampling) << PilotsLeftOut(of.pilotsLeftOut) << "\n";
  out << OddEvenLine(of.bias, of.oddHalves, of.evenHalves) << PilotsLeftOut(of.pilotsLeftOut) << "\n";
}

void Reliabilities::Tell(std::ostream& out) const {
  // With nothing counted, an empty entry still yields both lines, which then say what is needed.
  if (m_biases.empty()) return TellOne(out, {"sweet bias", {}, {}, {}, 0});
  for (const OfOneBias& of : m_biases) TellOne(out, of);
}

}  // namespace report
