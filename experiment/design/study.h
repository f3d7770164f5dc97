// A lab's own study, as Vorlith.ini describes it: its picture pairs and how
// long the pictures and the blank screen stay up. Absent keys keep the
// defaults, which are the procedure as it has always run.
//   catalogue   a catalogue file (experiment/design/catalogue_file.h); absent or
//               empty: the built-in catalogue
//   picture_ms  the picture interval, 100-10000 ms, default 3000; RT counts
//               from its end
//   blank_ms    the blank screen after the answer, 0-10000 ms, default 1000
//   practice_trials
//               practice trials before the experiment's first, 0-40,
//               default 0 (experiment/session/practice_block.h)
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "experiment/design/study_catalogue.h"

struct TrialIntervals {
  std::int32_t pictureMs = 3000;  // ticks from picture onset to probe onset
  std::int32_t blankMs = 1000;    // ticks of the blank screen after the answer
};
// Declared before the structs that compare it by default, which clang
// requires.
bool operator==(const TrialIntervals& a, const TrialIntervals& b);

struct IntervalBounds {
  std::int32_t least;
  std::int32_t most;
};

// Under 100 ms a picture is a handful of refreshes, which the display cannot
// be trusted to hold exactly; over 10 s a child no longer watches.
inline constexpr IntervalBounds kPictureMsBounds{100, 10000};
inline constexpr IntervalBounds kBlankMsBounds{0, 10000};
// Forty practice trials last about three minutes with 3 s pictures: more
// tires a child before the trials that count.
inline constexpr IntervalBounds kPracticeTrialsBounds{0, 40};
// The viewing distance, for the pictures' size in degrees; 0, the default,
// is none given.
inline constexpr IntervalBounds kViewingDistanceCmBounds{10, 500};

struct StudySettings {
  TrialIntervals intervals;
  std::string cataloguePath;  // UTF-8; empty: the built-in catalogue
  std::int32_t practiceTrials = 0;
  std::int32_t viewingDistanceCm = 0;  // eye to screen, whole cm; 0: not given
  // The values of picture_ms, blank_ms, practice_trials and
  // viewing_distance_cm as the file
  // writes them, for those it holds: a value that is no whole decimal
  // number leaves its setting at the default, and is quoted when refused.
  std::map<std::string, std::string> written;
};

// A whole decimal number as the strict settings accept it: digits, with a
// minus sign before them or not, and nothing else (no blanks, no "+", no
// thousands separator, no exponent); beyond 32 bits it saturates.
std::optional<std::int32_t> WholeDecimal(std::string_view text);

// The design of the running (or last) experiment: what its files, its
// journal and a recovery of it need to know.
struct Study {
  StudyCatalogue catalogue = BuiltInStudyCatalogue();
  TrialIntervals intervals;
  bool operator==(const Study&) const = default;
};

// Every setting that cannot be used, in the order picture_ms, blank_ms,
// practice_trials, each as "key = value (bounds)" with the value as written:
// no whole decimal number, or out of its bounds. Empty when all can be.
std::vector<std::string> StudySettingProblems(const StudySettings& settings);

// Checked at Start, before the set-up dialog: whether the settings can be
// used. When not, no experiment may start, and `refusal` is the one message
// (an error) that names Vorlith.ini and every setting that cannot be used
// with its bounds.
struct StudySettingsCheck {
  std::string refusal;  // translated; empty when they pass
  bool Passes() const { return refusal.empty(); }
};
StudySettingsCheck CheckStudySettings(const StudySettings& settings);
