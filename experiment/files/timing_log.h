// The timing log: beside the results file, "<subject ID>-timing.csv" gets one
// line per trial of each experiment (all 80, as the results file does), with
// when each screen was really shown, when the markers went out and when the
// answer really came. Code page 932 text, CR LF line ends, a header when the
// file is new. Subject, Date, Time and Trial are those of the results file's
// line of the same trial, so the two files join on them.
//
// Every stamp is on CLOCK_MONOTONIC. Origin is the experiment's first
// fixation onset in seconds (six decimals), so that other recordings on the
// same machine can be aligned; every other time is in milliseconds (three
// decimals) after Origin. A cell of what did not happen is empty. Where the
// display confirms its frames (OnsetSource "present", "oml" or "wayland")
// the onsets are the display's own stamps of the refreshes that showed the
// screens, and PicFrames and LateFrames count those refreshes (a Wayland
// compositor's refresh count, `seq`, where it advances); AimedPicFrames,
// after LateFrames, is the count the probe was queued for (the pictures'
// wanted time in refreshes), empty where the probe was not queued for a
// refresh.
//
// SeedUsed and ExperimentInRun say what the trial order was drawn from
// (TrialOrderSource), on every line of the experiment; both are empty where
// the place is not known. Stack names the display stack
// the onsets went through (DisplayTiming::Stack: the server, the
// compositor, the completion mode, and the verdict where the onsets are not
// the screen's); logs written before it have no such column. Screen, after
// it, says how large the pictures were on the screen
// (display/picture_size.h); it begins "screen ", which a Stack cell never
// does.
//
// A lab's study (a catalogue file, or intervals of its own) adds one more
// column after it, Study (experiment/files/study_cell.h): the flagged and the
// other category of each type of trial and the intervals, the same on every
// line. A new log of a lab's study says so in its header (",Study" at its
// end); the built-in study with its default intervals writes neither the
// cell nor the header's column, so its log is what it always was. Appended
// to a log begun by the other kind, the lines keep their own form: a reader
// takes a cell after ExperimentInRun that begins "picture_ms=" as Study
// wherever a line has one, whatever the header says (a Stack cell never
// begins so).
#pragma once

#include <string>
#include <string_view>

#include "display/display_timing.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/subject_files.h"
#include "platform/gfx_device.h"

// The header line of every timing log, without its line end (and without
// the Study column a lab's study adds).
inline constexpr std::string_view kTimingLogHeader =
    "Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,SSent,ProbeOnset,ESent,"
    "Press,PressSeen,BlankOnset,PicDuration,RTOnset,TriggerPictureSent,TriggerProbeSent,OnsetSource,PicFrames,"
    "LateFrames,AimedPicFrames,SeedUsed,ExperimentInRun,Stack,Screen";

// The columns, in the order the header names them.
enum class TimingLogColumn {
  Subject,
  Date,
  Time,
  Trial,
  Device,
  RefreshMs,
  WaitsForRefresh,
  Origin,
  FixOnset,
  PicOnset,
  SSent,
  ProbeOnset,
  ESent,
  Press,
  PressSeen,
  BlankOnset,
  PicDuration,
  RTOnset,
  TriggerPictureSent,
  TriggerProbeSent,
  OnsetSource,
  PicFrames,
  LateFrames,
  AimedPicFrames,
  SeedUsed,
  ExperimentInRun,
  Stack,
  Screen
};

// A column's name as the header spells it: what a reader finds it by.
constexpr std::string_view TimingLogColumnName(TimingLogColumn column) {
  std::string_view rest = kTimingLogHeader;
  for (int before = static_cast<int>(column); before > 0; --before) rest.remove_prefix(rest.find(',') + 1);
  return rest.substr(0, rest.find(','));
}
static_assert(TimingLogColumnName(TimingLogColumn::ExperimentInRun) == "ExperimentInRun" &&
                  TimingLogColumnName(TimingLogColumn::PicDuration) == "PicDuration",
              "the columns are in the header's order");

// True for a Screen cell's text: it begins "screen ", which no Stack or
// Study cell does.
bool IsScreenCell(std::string_view cell);

// The OnsetSource cell: "present", "oml", "composited", "xwayland",
// "wayland" (a Wayland compositor's feedback with the hardware flags),
// "wayland-clock" (its feedback on its own clock) or "handed-over", the
// word the log names each clock by.
const char* OnsetSourceName(platform::OnsetSource source);

// Whether the lines carry the AimedPicFrames and the Screen cells. Every
// log the program begins has both columns; lines appended to a log begun
// before they existed (Older) keep that log's form, so that its header
// still names each cell's column.
enum class TimingLogForm { Current, Older };

// The form of the lines appended to the timing log at `path`: Older when it
// is there with a header that lacks AimedPicFrames.
TimingLogForm TimingLogFormOf(const std::string& path);

// The lines of one experiment, as they go into the file.
std::string TimingLines(const std::string& subject, const WritingTime& time, const TrialTable& table,
                        const TimingTable& timings, const DisplayTiming& display, const TrialOrderSource& order,
                        const Study& study = {}, TimingLogForm form = TimingLogForm::Current);

// Appends the experiment's lines to "<base>-timing.csv", beside the results
// file "<base>.csv" ("<subject ID>-timing.csv", or a pilot's
// "<subject ID>-pilot-timing.csv"); when that file cannot take them, keeps
// them in a dated file beside it, with a message for the experimenter, as
// the results file does; tells where they went.
LinesWritten WriteTimingLog(const std::string& subject, const TrialTable& table, const TimingTable& timings,
                            const DisplayTiming& display, const TrialOrderSource& order, const WritingTime& time,
                            const std::string& base, const Study& study = {});
// What WriteTimingLog appends to "<base>-timing.csv", and how it tells of a
// failure.
ExperimentLines TimingLogLines(const std::string& subject, const TrialTable& table, const TimingTable& timings,
                               const DisplayTiming& display, const TrialOrderSource& order, const WritingTime& time,
                               const std::string& base, const Study& study);
