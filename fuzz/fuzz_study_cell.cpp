// The Study cell's reader on any text, as a timing log's cell could hold
// it. What it accepts is a study the program could have written: the cell
// written from a study of that outline reads back as the same outline,
// writing it again gives the same text, and the text comes through the
// timing log's quoting and the report's cutting of cells unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/files/csv_append.h"
#include "experiment/files/study_cell.h"
#include "fuzz/fuzz_check.h"
#include "report/csv_cells.h"

namespace {

// A study whose cell says what `outline` says: a type the outline leaves
// empty has no pairs.
Study StudyOf(const StudyOutline& outline) {
  const PicturePair pair{"a", "b"};
  Study study;
  StudyCatalogue& c = study.catalogue;
  c.critical = {pair};
  c.filler = outline.filler == PairCategories{} ? std::vector<PicturePair>{} : std::vector<PicturePair>{pair};
  c.practice = outline.practice == PairCategories{} ? std::vector<PicturePair>{} : std::vector<PicturePair>{pair};
  c.criticalCategories = outline.critical;
  c.fillerCategories = outline.filler;
  c.practiceCategories = outline.practice;
  study.intervals = outline.intervals;
  return study;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<StudyOutline> outline = ReadStudyCell(text);
  if (!outline) return 0;
  FuzzRequire(!outline->critical.flagged.empty() && !outline->critical.other.empty(),
              "a study has critical categories");
  const Study study = StudyOf(*outline);
  FuzzRequire(OutlineOf(study) == *outline, "the study has the outline it was made from");
  const std::string written = StudyCellText(study);
  const std::optional<StudyOutline> again = ReadStudyCell(written);
  FuzzRequire(again.has_value() && *again == *outline, "a written cell reads as the study it was written from");
  FuzzRequire(StudyCellText(StudyOf(*again)) == written, "writing the cell again gives the same text");
  const std::vector<std::string> cells = report::SplitCells("x," + CsvCell(written) + ",y");
  FuzzRequire(cells.size() == 3 && cells[1] == written, "the cell comes through the log's quoting unchanged");
  return 0;
}
