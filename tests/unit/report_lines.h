// Results-file lines written by hand for the report's tests: one trial each,
// in the program's own format (CR LF, "Critical, 5, Sweet", ...).
#pragma once

#include <string>
#include <vector>

#include "experiment/files/results_file.h"
#include "report/results_reader.h"

// Where the probe of a made-up trial is: on a critical trial, where the sweet
// or where the animal was, and on which side; or a filler trial.
enum class Where { SweetLeft, SweetRight, AnimalLeft, AnimalRight, Filler };

struct MadeTrial {
  int trial;
  Where where;
  enum Answer { Correct, Wrong, None } answer;
  int rt;
};

inline std::string ResultsLineOf(const MadeTrial& t, const std::string& time = "10:00:00") {
  const bool critical = t.where != Where::Filler;
  const int probe = t.where == Where::SweetRight || t.where == Where::AnimalRight ? 1 : 0;
  const bool flagOneLeft = t.where == Where::SweetLeft || t.where == Where::AnimalRight || t.where == Where::Filler;
  const std::string one = critical ? "Sweet" : "Shoes";
  const std::string zero = critical ? "Animal" : "Furniture";
  const int resp = t.answer == MadeTrial::None ? -1 : t.answer == MadeTrial::Correct ? probe : 1 - probe;
  return "K01,2026/12/16," + time + "," + std::to_string(t.trial) + (critical ? ",Critical, " : ",Filler, ") + "1, " +
         (flagOneLeft ? one + "," + zero : zero + "," + one) + ",L,R," + std::to_string(probe) + "," +
         std::to_string(resp) + "," + std::to_string(t.answer == MadeTrial::None ? 0 : t.rt) + "," +
         (t.answer == MadeTrial::Wrong ? "1" : "0") + "\r\n";
}

inline std::string ResultsHeaderLine() { return std::string(kResultsHeader) + "\r\n"; }

// Twelve trials whose numbers report/test_report_analysis.cpp works out by hand
// (with --sd 2 the sweet bias is 520 - 410 = +110 ms).
inline const std::vector<MadeTrial> kTwelveTrials = {
    {1, Where::SweetLeft, MadeTrial::Correct, 400},    {2, Where::AnimalLeft, MadeTrial::Correct, 500},
    {3, Where::SweetRight, MadeTrial::Correct, 420},   {4, Where::AnimalRight, MadeTrial::Correct, 540},
    {5, Where::SweetLeft, MadeTrial::Correct, 150},    {6, Where::AnimalLeft, MadeTrial::Correct, 2500},
    {7, Where::Filler, MadeTrial::Correct, 450},       {8, Where::SweetRight, MadeTrial::Wrong, 380},
    {9, Where::AnimalLeft, MadeTrial::None, 0},        {10, Where::SweetLeft, MadeTrial::Correct, 1000},
    {11, Where::AnimalRight, MadeTrial::Correct, 520}, {12, Where::Filler, MadeTrial::Correct, 470},
};

// Their lines, written at the given time.
inline std::string TwelveTrialLines(const std::string& time = "10:00:00") {
  std::string lines;
  for (const MadeTrial& trial : kTwelveTrials) lines += ResultsLineOf(trial, time);
  return lines;
}
