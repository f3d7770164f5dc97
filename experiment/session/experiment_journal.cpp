#include "experiment/session/experiment_journal.h"

#include <ctime>
#include <functional>
#include <string>
#include <utility>

#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/folder_lock.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/recovery.h"
#include "experiment/files/results_file.h"
#include "experiment/session/practice_block.h"
#include "experiment/session/running_experiment.h"
#include "experiment/session/start_checks.h"
#include "platform/calendar.h"
#include "platform/message_box.h"
#include "platform/translation.h"

namespace {

std::function<void(const std::string&)> g_tellTrouble;
// Where the last journal write went, told once each time it changes.
JournalPlace g_lastPlace = JournalPlace::Folder;

// A journal written elsewhere than the folder, or nowhere, is told at once
// on the line that does not cover the child's screen.
void TellWhereTheJournalWent(JournalPlace place) {
  if (place == g_lastPlace) return;
  g_lastPlace = place;
  if (!g_tellTrouble) return;
  if (place == JournalPlace::StateFolder) {
    g_tellTrouble(platform::Tr("フォルダにジャーナルを書き込めなくなりました。ジャーナルは次の場所に書いています: %1",
                               {JournalPath(place)}));
  } else if (place == JournalPlace::Nowhere) {
    g_tellTrouble(platform::Tr(
        "ジャーナルをフォルダにも %1 にも書き込めません。答えはメモリにあり、実験の終わりにもう一度書き込みます。",
        {JournalPath(JournalPlace::StateFolder)}));
  } else {
    g_tellTrouble(platform::Tr("ジャーナルはまたフォルダに書き込めています。"));
  }
}

void Journal(const JournalState& state) { TellWhereTheJournalWent(WriteJournalFile(state)); }

// The practice block's record: its trials under the practice file's name,
// no timing log owed (practice stamps are not kept).
JournalState PracticeRecord(const RunningExperiment& experiment, const TrialTable& practice, int finished,
                            std::time_t time) {
  JournalState state;
  state.experiment.subject = experiment.subject;
  state.experiment.resultsBase = experiment.resultsBase + kPracticeSuffix;
  state.Time = time;
  state.experiment.finished = finished;
  state.TimingOwed = false;
  state.experiment.trials = practice;
  state.experiment.timings = TimingTable(practice.size());
  state.experiment.study = {PracticeCatalogue(experiment.study.catalogue), experiment.study.intervals};
  return state;
}

}  // namespace

void Tell(const Notices& told) {
  for (const Notice& notice : told) {
    ShowMessage(notice.text, notice.kind == Notice::Kind::Error ? MessageKind::Error : MessageKind::Note);
  }
}

bool FolderHeld() { return NoRefusal(HoldFolder().refusal); }

bool SettleJournalLeftBehind() {
  JournalRecovery recovery = RecoverJournal();
  for (;;) {
    Tell(recovery.told);
    if (recovery.writeAgain.empty()) return recovery.clear;
    if (!AskToRetry(recovery.writeAgain)) return false;
    recovery = RecoverJournalAgain();
  }
}

void TellJournalsOfOtherFolders() { Tell(JournalsOfOtherFolders()); }

SavedExperiment SaveJournalTelling(JournalState state) {
  SavedExperiment saved = SaveJournaledExperiment(std::move(state));
  Tell(saved.told);
  while (saved.unsaved && AskToRetry(saved.writeAgain)) {
    saved = WriteUnsavedAgain(saved);
    Tell(saved.told);
  }
  return saved;
}

bool EarlierExperimentSaved() {
  if (!FolderHeld()) return false;
  if (SettleJournalLeftBehind()) return true;
  ShowMessage(
      platform::Tr(
          "前の実験のジャーナルが残っているため、新しい実験は始められません（上書きすると、その記録が失われます）。\n"
          "フォルダ: ") +
          CurrentFolder(),
      MessageKind::Error);
  return false;
}

void TellJournalTroubleTo(std::function<void(const std::string&)> tell) { g_tellTrouble = std::move(tell); }

bool JournalFolderWritable(const RunningExperiment& experiment) {
  g_lastPlace = JournalPlace::Folder;
  if (WriteJournalFileInFolder(JournalStateOf(experiment, platform::CurrentCalendarTime())) && RemoveJournalFile())
    return true;
  ShowMessage(platform::Tr("このフォルダにはファイルを書き込めないため、実験を始められません:\n") + CurrentFolder() +
                  platform::Tr("\n書き込みができ、ディスクに空きのあるフォルダで起動し直してください。"),
              MessageKind::Error);
  return false;
}

void JournalPracticeTrials(const RunningExperiment& experiment, const TrialTable& practice, int finished) {
  Journal(PracticeRecord(experiment, practice, finished, platform::CurrentCalendarTime()));
}

bool SavePractice(RunningExperiment& experiment, const TrialTable& practice, int finished) {
  const SavedExperiment saved =
      SaveJournalTelling(PracticeRecord(experiment, practice, finished, platform::CurrentCalendarTime()));
  if (saved.results.place != LinesWritten::Place::Nowhere) experiment.practiceFile = saved.results.path;
  return !saved.kept && !saved.unsaved;
}

void BeginJournal(RunningExperiment& experiment) { JournalFinishedTrials(experiment, 0); }

void JournalFinishedTrials(RunningExperiment& experiment, int finished) {
  experiment.finished = finished;
  // When the folder stops taking the journal (a full disk, a read-only
  // filesystem), it goes to the state folder; when that fails too, the
  // experiment goes on with its answers in memory, and its files are still
  // written at the end. Either is told at once.
  Journal(JournalStateOf(experiment, platform::CurrentCalendarTime()));
}

SavedExperiment SaveExperiment(const RunningExperiment& experiment) {
  return SaveJournalTelling(JournalStateOf(experiment, platform::CurrentCalendarTime()));
}
