#include "experiment/files/journal_check.h"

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
  if (state.ResultsBase.empty()) return suffix.empty();
  for (const bool pilot : {false, true}) {
    if (state.ResultsBase == ResultsFileBase(state.Subject, pilot) + suffix) return true;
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
  const StudyCatalogue& c = state.Design.catalogue;
  if (!CategoriesPass(c.critical, c.criticalCategories) || !CategoriesPass(c.filler, c.fillerCategories) ||
      !CategoriesPass(c.practice, c.practiceCategories)) {
    return false;
  }
  for (const TrialRecord& record : state.Trials) {
    if (!IsCatalogueName(record.LFile, true) || !IsCatalogueName(record.RFile, true)) return false;
  }
  return true;
}

// The display's description and stack go into the timing log's cells: a
// line break or another control character there would break its lines.
bool DisplayTextsPass(const DisplayTiming& display) {
  return !HasControlCharacter(display.Device) && !HasControlCharacter(display.Stack);
}

}  // namespace

bool JournalTextsPass(const JournalState& state) {
  return !SubjectIdProblem(state.Subject) && IsResultsNameOf(state) && IsDatable(state.Time) && NamesPass(state) &&
         DisplayTextsPass(state.Display);
}
