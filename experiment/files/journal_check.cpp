#include "experiment/files/journal_check.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "experiment/design/catalogue_file.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/results_file.h"
#include "experiment/files/subject_id.h"

namespace {

// The earliest and latest years a results line may be dated with.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 9999;

// The names the program gives a subject's results: "" (a journal older
// than results names), "<ID>" or "<ID>-pilot", with "-practice" after it for
// a practice block's record.
bool IsResultsNameOf(const JournalState& state) {
  const std::string suffix = IsPracticeRecord(state) ? kPracticeSuffix : "";
  if (state.experiment.resultsBase.empty()) return suffix.empty();
  for (const bool pilot : {false, true}) {
    if (state.experiment.resultsBase == ResultsFileBase(state.experiment.subject, pilot) + suffix) return true;
  }
  return false;
}

bool IsDatable(std::int64_t time) {
  if (time < 0) return false;
  const WritingTime date = WritingTimeOf(static_cast<std::time_t>(time));
  return date.month != 0 && date.year >= kFirstYear && date.year <= kLastYear;
}

bool PairNamesPass(const std::vector<PicturePair>& pairs, const PairCategories& categories) {
  if (!IsCatalogueName(categories.flagged, false) || !IsCatalogueName(categories.other, false)) return false;
  for (const PicturePair& pair : pairs) {
    if (!IsCatalogueName(pair.flagged, true) || !IsCatalogueName(pair.other, true)) return false;
  }
  return true;
}

// A list without pairs may have no categories, or its defaults.
bool CategoriesPass(const std::vector<PicturePair>& pairs, const PairCategories& categories) {
  if (!pairs.empty()) return PairNamesPass(pairs, categories);
  const auto absentOrName = [](const std::string& name) { return name.empty() || IsCatalogueName(name, false); };
  return absentOrName(categories.flagged) && absentOrName(categories.other);
}

bool NamesPass(const JournalState& state) {
  const StudyCatalogue& c = state.experiment.study.catalogue;
  if (!CategoriesPass(c.critical, c.criticalCategories) || !CategoriesPass(c.filler, c.fillerCategories) ||
      !CategoriesPass(c.practice, c.practiceCategories)) {
    return false;
  }
  for (const TrialRecord& record : state.experiment.trials) {
    if (!IsCatalogueName(record.LFile, true) || !IsCatalogueName(record.RFile, true)) return false;
  }
  return true;
}

// The display's description, stack and picture sizes go into the timing
// log's cells: a line break or another control character there would break
// its lines.
bool DisplayTextsPass(const DisplayTiming& display) {
  return !HasControlCharacter(display.Device) && !HasControlCharacter(display.Stack) &&
         !HasControlCharacter(display.Screen);
}

bool InBounds(std::int32_t value, const IntervalBounds& bounds) {
  return value >= bounds.least && value <= bounds.most;
}

// The pairs a record's trial type draws from.
const std::vector<PicturePair>& PairsOf(const StudyCatalogue& catalogue, std::int32_t trialType) {
  if (trialType == kPracticeTrial) return catalogue.practice;
  return trialType == 1 ? catalogue.critical : catalogue.filler;
}

// A record as the design makes it and a trial answers it: its place, a
// trial type with a pair of its list, the pictures of that pair on the
// sides its flags say, and an answer the procedure can give.
bool RecordPasses(const TrialRecord& r, std::size_t index, const StudyCatalogue& catalogue) {
  if (r.Trial != static_cast<std::int32_t>(index) + 1) return false;
  if (r.TrType != 0 && r.TrType != 1 && r.TrType != kPracticeTrial) return false;
  const std::vector<PicturePair>& pairs = PairsOf(catalogue, r.TrType);
  if (r.TrNo < 1 || static_cast<std::size_t>(r.TrNo) > pairs.size()) return false;
  if ((r.LStim != 0 && r.LStim != 1) || r.RStim != 1 - r.LStim) return false;
  const PicturePair& pair = pairs[static_cast<std::size_t>(r.TrNo) - 1];
  if (r.LFile != (r.LStim == 1 ? pair.flagged : pair.other) || r.RFile != (r.LStim == 1 ? pair.other : pair.flagged))
    return false;
  const bool answerFits = r.Resp >= -1 && r.Resp <= 1 && r.RT >= 0 && (r.Error == 0 || r.Error == 1);
  return r.TgtSide >= 0 && r.TgtSide <= 1 && answerFits;
}

bool TimingPasses(const TrialTiming& t) {
  for (const std::int64_t stamp : {t.FixOnset, t.PicOnset, t.SSent, t.ProbeOnset, t.ESent, t.Press, t.PressSeen,
                                   t.BlankOnset, t.TriggerPictureSent, t.TriggerProbeSent}) {
    if (stamp < kNoStamp) return false;
  }
  const bool aimedFits = t.AimedPicFrames == kNoCount || t.AimedPicFrames >= 1;
  return t.PicFrames >= -1 && t.LateFrames >= -1 && aimedFits;
}

}  // namespace

bool JournalNumbersPass(const JournalState& state) {
  const Study& study = state.experiment.study;
  if (!InBounds(study.intervals.pictureMs, kPictureMsBounds) || !InBounds(study.intervals.blankMs, kBlankMsBounds))
    return false;
  if (!std::isfinite(state.experiment.display.RefreshMs) || state.experiment.display.RefreshMs < 0) return false;
  for (std::size_t i = 0; i < state.experiment.trials.size(); ++i) {
    if (!RecordPasses(state.experiment.trials[i], i, study.catalogue) || !TimingPasses(state.experiment.timings[i]))
      return false;
  }
  return true;
}

bool JournalTextsPass(const JournalState& state) {
  return !SubjectIdProblem(state.experiment.subject) && IsResultsNameOf(state) && IsDatable(state.Time) &&
         NamesPass(state) && DisplayTextsPass(state.experiment.display);
}
