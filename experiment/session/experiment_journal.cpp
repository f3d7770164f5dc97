/*
 * Turns the running experiment, or its practice block, into journal states and passes them to the
 * file layer to be written or settled. Both records use the one journal in turn:
 * EarlierExperimentSaved clears what was left, JournalFolderWritable tries the folder, the
 * practice record is written and settled by SavePractice, and BeginJournal then starts the
 * experiment's own, which SaveExperiment settles. Every write carries the whole state, stamped
 * with the current calendar time.
 */
#include "experiment/session/experiment_journal.h"

#include <ctime>

#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/folder_lock.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/recovery.h"
#include "experiment/files/results_file.h"
#include "experiment/files/running_experiment.h"
#include "experiment/session/practice_block.h"
#include "platform/calendar.h"
#include "platform/message_box.h"
#include "platform/translation.h"

namespace {

// The practice block's record: its trials under the practice file's name,
// no timing log owed (practice stamps are not kept).
JournalState PracticeRecord(const RunningExperiment& experiment, const TrialTable& practice, int finished,
                            std::time_t time) {
  JournalState state;
  state.Subject = experiment.subject;
  state.ResultsBase = experiment.resultsBase + kPracticeSuffix;
  state.Time = time;
  state.Finished = finished;
  state.TimingOwed = false;
  state.Trials = practice;
  // Sized to the trials, so that the two tables stay the same length although no timing log is
  // owed.
  state.Timings = TimingTable(practice.size());
  state.Design = {PracticeCatalogue(experiment.study.catalogue), experiment.study.intervals};
  return state;
}

}  // namespace

bool EarlierExperimentSaved() {
  // The folder is held before recovery, because a journal found here could belong to a program
  // that is still running.
  if (!HoldFolder()) return false;
  if (RecoverJournal()) return true;
  AfxMessageBox(
      platform::Tr(
          "前の実験のジャーナルが残っているため、新しい実験は始められません（上書きすると、その記録が失われます）。\n"
          "フォルダ: ") +
          CurrentFolder(),
      MB_OK | MB_ICONERROR);
  return false;
}

bool JournalFolderWritable(const RunningExperiment& experiment) {
  // Both steps must succeed, and removal is tried only after a successful write. The experiment's
  // real state is written, not a dummy.
  if (WriteJournalFile(JournalStateOf(experiment, platform::CurrentCalendarTime())) && RemoveJournalFile()) return true;
  AfxMessageBox(platform::Tr("このフォルダにはファイルを書き込めないため、実験を始められません:\n") + CurrentFolder() +
                    platform::Tr("\n書き込みができ、ディスクに空きのあるフォルダで起動し直してください。"),
                MB_OK | MB_ICONERROR);
  return false;
}

void JournalPracticeTrials(const RunningExperiment& experiment, const TrialTable& practice, int finished) {
  WriteJournalFile(PracticeRecord(experiment, practice, finished, platform::CurrentCalendarTime()));
}

bool SavePractice(const RunningExperiment& experiment, const TrialTable& practice, int finished) {
  // `kept` means the lines are still only in the journal, so it is inverted: true tells the caller
  // that the next record may replace this one.
  return !SaveJournaledExperiment(PracticeRecord(experiment, practice, finished, platform::CurrentCalendarTime())).kept;
}

void BeginJournal(RunningExperiment& experiment) { JournalFinishedTrials(experiment, 0); }

void JournalFinishedTrials(RunningExperiment& experiment, int finished) {
  // Set first, because the state below is built from `experiment`.
  experiment.finished = finished;
  // When the folder stops taking the journal (a full disk), the previous
  // state stays on the disk and the experiment goes on: its files are still
  // written at the end.
  WriteJournalFile(JournalStateOf(experiment, platform::CurrentCalendarTime()));
}

SavedExperiment SaveExperiment(const RunningExperiment& experiment) {
  return SaveJournaledExperiment(JournalStateOf(experiment, platform::CurrentCalendarTime()));
}
