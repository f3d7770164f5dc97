// The timing log's Study cell: what an analysis of the experiment needs to
// know of a lab's study and cannot read from the results file, which names
// the categories of each trial's pictures but not which one is flagged, nor
// the intervals. Its text, one CSV cell (quoted, since it holds commas):
//   picture_ms=<ms>,blank_ms=<ms>,Critical=<flagged>,<other>[,Filler=<flagged>,<other>][,Practice=<flagged>,<other>]
// e.g. "picture_ms=1000,blank_ms=1000,Critical=threat,neutral,Filler=chair,lamp".
// Category names never hold a comma (the catalogue refuses them: the results
// file is unquoted), so the commas cut the text unambiguously; a name may
// hold "=", which is why each name is read by its place, not by a search.
// Filler and Practice are there when the catalogue has such pairs. The
// pairs themselves are on every results line (LFile, RFile).
//
// The built-in study with its default intervals has no Study cell: its
// timing log stays as it always was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "experiment/design/study.h"

// The header's name of the cell, the last column, after ExperimentInRun and
// Stack.
inline constexpr char kStudyColumn[] = "Study";
// How every Study cell's text begins, and no other cell after
// ExperimentInRun: what tells the cell apart in a line of a log whose
// header is older than the line.
inline constexpr char kStudyCellStart[] = "picture_ms=";

// The built-in catalogue with 3000 and 1000 ms: the study of every
// experiment before labs could bring their own.
bool IsBuiltInStudy(const Study& study);

// The cell's text for a study, unquoted, in UTF-8 (the timing log writes it
// in code page 932).
std::string StudyCellText(const Study& study);

// What the cell says: the intervals and each type's categories (empty for a
// type without pairs).
struct StudyOutline {
  TrialIntervals intervals;
  PairCategories critical, filler, practice;
  bool operator==(const StudyOutline&) const = default;
};

// The outline a study's cell gives.
StudyOutline OutlineOf(const Study& study);
// The outline of the built-in study with its default intervals.
const StudyOutline& BuiltInStudyOutline();

// The outline in a cell's text, or nullopt when the text is not one the
// program writes.
std::optional<StudyOutline> ReadStudyCell(std::string_view text);
