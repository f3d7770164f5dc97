// The catalogue reader on any bytes, as a lab's hand-made catalogue file
// could hold them. A file is accepted or has problems, never both. What it
// accepts is a study the rest of the program can run and the report can
// read: at least one critical pair and no more pairs than a design may hold;
// names that code page 932 can write, with nothing the checks refuse; a trial
// list of four trials per pair, each pair once per probe side and
// arrangement; and, written as the results file and the timing log write
// an experiment of it, files the report reads back whole, with every name
// and category as the catalogue gave it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "display/display_timing.h"
#include "experiment/design/catalogue_file.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "fuzz/fuzz_check.h"
#include "platform/cp932.h"
#include "report/results_reader.h"
#include "report/timing_log_reader.h"

namespace {

// The names the checks refuse, tested here apart from them, on the name's
// UTF-8 text.
void CheckName(const std::string& name, bool picture) {
  FuzzRequire(platform::Cp932FromUtf8(name).has_value(), "code page 932 writes a name");
  FuzzRequire(platform::Cp932Spelling(name) == name, "a name is spelled as code page 932 gives it back");
  FuzzRequire(!name.empty(), "a name is not empty");
  FuzzRequire(name.size() <= kLongestCatalogueName, "a name fits the journal whole");
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    FuzzRequire(c != ',' && c != '"', "a name holds no comma and no double quote");
    FuzzRequire(byte >= 0x20 && byte != 0x7F, "a name holds no control character");
    if (picture) FuzzRequire(c != '/' && c != '\\', "a picture's name holds no path separator");
  }
  if (picture) FuzzRequire(name != "." && name != "..", "a picture's name is not . or ..");
}

void CheckCategories(const PairCategories& categories, bool used) {
  if (!used) return;
  CheckName(categories.flagged, false);
  CheckName(categories.other, false);
  FuzzRequire(categories.flagged != categories.other, "a type's two categories differ");
}

void CheckCatalogue(const StudyCatalogue& catalogue) {
  FuzzRequire(!catalogue.critical.empty(), "an accepted catalogue has a critical pair");
  FuzzRequire(catalogue.critical.size() + catalogue.filler.size() <= static_cast<std::size_t>(kMostCataloguePairs) &&
                  catalogue.practice.size() <= static_cast<std::size_t>(kMostCataloguePairs),
              "no more pairs than a design may hold");
  std::map<std::pair<std::string, std::string>, int> seen;
  for (const auto* pairs : {&catalogue.critical, &catalogue.filler, &catalogue.practice}) {
    for (const PicturePair& pair : *pairs) {
      CheckName(pair.flagged, true);
      CheckName(pair.other, true);
      FuzzRequire(pair.flagged != pair.other, "a pair shows two pictures");
      FuzzRequire(++seen[{pair.flagged, pair.other}] == 1, "no pair twice");
    }
  }
  CheckCategories(catalogue.criticalCategories, true);
  CheckCategories(catalogue.fillerCategories, !catalogue.filler.empty());
  CheckCategories(catalogue.practiceCategories, !catalogue.practice.empty());
}

// Four trials per pair, numbered from 1: each pair once for each probe side
// and arrangement, its two pictures where the flags say.
void CheckTrialList(const StudyCatalogue& catalogue, const TrialTable& table) {
  FuzzRequire(table.size() == 4 * (catalogue.critical.size() + catalogue.filler.size()) &&
                  static_cast<int>(table.size()) == catalogue.TrialCount(),
              "four trials per pair of the design");
  std::map<std::tuple<int, int, int, int>, int> seen;
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TrialRecord& r = table[p];
    FuzzRequire(r.Trial == static_cast<int>(p) + 1 && r.Resp == -1, "trials numbered from 1, unanswered");
    FuzzRequire(r.TrType == 0 || r.TrType == 1, "a design trial is critical or filler");
    const auto& pairs = r.TrType == 1 ? catalogue.critical : catalogue.filler;
    FuzzRequire(r.TrNo >= 1 && static_cast<std::size_t>(r.TrNo) <= pairs.size(), "TrNo names a pair");
    const PicturePair& pair = pairs[r.TrNo - 1];
    FuzzRequire(r.LStim + r.RStim == 1, "one flagged picture per trial");
    FuzzRequire(
        r.LFile == (r.LStim == 1 ? pair.flagged : pair.other) && r.RFile == (r.RStim == 1 ? pair.flagged : pair.other),
        "the pictures are the pair's, where the flags say");
    FuzzRequire(++seen[{r.TrType, r.TrNo, r.TgtSide, r.LStim}] == 1, "each pair once per side and arrangement");
  }
}

// An experiment of the study, written as the program writes it and read as
// the report reads it: the report finds the study in the timing log and
// reads every line with its names and categories.
void CheckFilesRead(const Study& study, const TrialTable& table) {
  const WritingTime time{2026, 12, 16, 10, 15, 3};
  const std::string subject = "F01";
  const ExperimentLines results = ResultsFileLines(subject, table, time, subject, study.catalogue);
  const ExperimentLines log = TimingLogLines(subject, table, TimingTable(table.size()), DisplayTiming{},
                                             TrialOrderSource{1, 1}, time, subject, study);
  const report::TimingLogContents logRead = report::ReadTimingLog(AppendedBytes(log, false));
  FuzzRequire(logRead.problems.empty() && logRead.rows.size() == table.size(), "the timing log reads whole");
  const report::ResultsFileContents read =
      report::ReadResults(AppendedBytes(results, false), report::StudiesOf(logRead));
  FuzzRequire(read.problems.empty() && read.experiments.size() == 1, "the results file reads whole");
  const report::Experiment& experiment = read.experiments.front();
  FuzzRequire(experiment.trials.size() == table.size(), "the report reads every trial");
  const StudyCatalogue& c = study.catalogue;
  FuzzRequire(experiment.study.critical.flagged == c.criticalCategories.flagged &&
                  experiment.study.critical.other == c.criticalCategories.other,
              "the report reads the study's categories");
  for (std::size_t p = 0; p < table.size(); ++p) {
    const report::ResultLine& line = experiment.trials[p];
    FuzzRequire(line.LFile == table[p].LFile && line.RFile == table[p].RFile,
                "the report reads the pictures' names as written");
    FuzzRequire(line.critical == (table[p].TrType == 1) && line.flagOneLeft == (table[p].LStim == 1),
                "the report reads each trial's type and arrangement");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const CatalogueRead read = ReadCatalogueText(bytes);
  FuzzRequire(read.catalogue.has_value() == read.problems.empty(), "a catalogue, or its problems");
  for (std::size_t i = 1; i < read.problems.size(); ++i) {
    FuzzRequire(read.problems[i - 1].line <= read.problems[i].line, "problems in line order");
  }
  if (!read.catalogue) return 0;
  CheckCatalogue(*read.catalogue);
  RandomGenerator generator;
  generator.Seed(static_cast<std::uint32_t>(size));
  TrialTable table;
  BuildTrialTable(*read.catalogue, generator, table);
  CheckTrialList(*read.catalogue, table);
  CheckFilesRead(Study{*read.catalogue, TrialIntervals{}}, table);
  return 0;
}
