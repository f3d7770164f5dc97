#include "experiment/session/experiment_journal.h"

#include <ctime>

#include "experiment/design/program_values.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/folder_lock.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/recovery.h"
#include "experiment/files/results_file.h"
#include "experiment/session/practice_block.h"
#include "platform/calendar.h"
#include "platform/message_box.h"
#include "platform/translation.h"

namespace {

// Trials of the running experiment that have ended.
int g_finishedTrials = 0;
// The running experiment is a pilot.
bool g_pilot = false;

JournalState CurrentExperiment(std::time_t time) {
  JournalState state;
  state.Subject = g_values.m_subjectId;
  state.ResultsBase = ResultsFileBase(state.Subject, g_pilot);
  state.Time = time;
  state.Finished = g_finishedTrials;
  state.Trials = g_trials;
  state.Timings = g_timings;
  state.Display = g_displayTiming;
  state.Order = {g_values.m_seedUsed, g_values.m_experimentsSetUp};
  state.Design = g_study;
  return state;
}

// The practice block's record: its trials under the practice file's name,
// no timing log owed (practice stamps are not kept).
JournalState PracticeRecord(const TrialTable& practice, int finished, std::time_t time) {
  JournalState state;
  state.Subject = g_values.m_subjectId;
  state.ResultsBase = ResultsFileBase(state.Subject, g_pilot) + kPracticeSuffix;
  state.Time = time;
  state.Finished = finished;
  state.TimingOwed = false;
  state.Trials = practice;
  state.Timings = TimingTable(practice.size());
  state.Design = {PracticeCatalogue(g_study.catalogue), g_study.intervals};
  return state;
}

}  // namespace

bool EarlierExperimentSaved() {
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

bool JournalFolderWritable(bool pilot) {
  g_finishedTrials = 0;
  g_pilot = pilot;
  if (WriteJournalFile(CurrentExperiment(platform::CurrentCalendarTime())) && RemoveJournalFile()) return true;
  AfxMessageBox(platform::Tr("このフォルダにはファイルを書き込めないため、実験を始められません:\n") + CurrentFolder() +
                    platform::Tr("\n書き込みができ、ディスクに空きのあるフォルダで起動し直してください。"),
                MB_OK | MB_ICONERROR);
  return false;
}

void JournalPracticeTrials(const TrialTable& practice, int finished) {
  WriteJournalFile(PracticeRecord(practice, finished, platform::CurrentCalendarTime()));
}

bool SavePractice(const TrialTable& practice, int finished) {
  return !SaveJournaledExperiment(PracticeRecord(practice, finished, platform::CurrentCalendarTime())).kept;
}

void BeginJournal() { JournalFinishedTrials(0); }

void JournalFinishedTrials(int finished) {
  g_finishedTrials = finished;
  // When the folder stops taking the journal (a full disk), the previous
  // state stays on the disk and the experiment goes on: its files are still
  // written at the end.
  WriteJournalFile(CurrentExperiment(platform::CurrentCalendarTime()));
}

SavedExperiment SaveExperiment() { return SaveJournaledExperiment(CurrentExperiment(platform::CurrentCalendarTime())); }
