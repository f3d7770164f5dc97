#include "experiment/recovery.h"

#include <ctime>
#include <string>
#include <utility>

#include "experiment/journal_file.h"
#include "experiment/results_file.h"
#include "experiment/timing_log.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

constexpr const char* kDamaged = platform::TrNoop("前回の実験のジャーナルが壊れていて、読み取れませんでした。\n");

std::string SubjectText(const JournalState& state) {
  return platform::Utf8FromCp932(state.Subject).value_or(state.Subject);
}

std::string FinishedText(const JournalState& state) {
  return std::to_string(state.Finished) + " / " + std::to_string(state.Trials.size());
}

// The trials that never ran read as after an escape: no answer, no stamps.
void ClearUnfinishedTrials(JournalState& state) {
  for (int p = state.Finished; p < static_cast<int>(state.Trials.size()); ++p) {
    TrialRecord& record = state.Trials[static_cast<std::size_t>(p)];
    record.Resp = -1;
    record.RT = 0;
    record.Error = 0;
    state.Timings[static_cast<std::size_t>(p)] = TrialTiming{};
  }
}

std::string OwedText(const JournalState& state) {
  if (state.ResultsOwed && state.TimingOwed) return platform::Tr("結果とタイミングログ");
  return state.ResultsOwed ? platform::Tr("結果") : platform::Tr("タイミングログ");
}

void TellWhereTheOwedLinesAre(const JournalState& state, bool kept) {
  const std::string experiment = platform::Tr("被験者 ") + SubjectText(state) + platform::Tr(" の実験（終了した試行 ") +
                                 FinishedText(state) + platform::Tr("）の") + OwedText(state);
  if (kept) {
    AfxMessageBox(experiment + platform::Tr("は、ジャーナルに残してあります:\n") +
                  platform::FullPath(kJournalFileName) +
                  platform::Tr("\n次回の起動時、または次の実験を始めるときに、もう一度書き込みます。"));
  } else {
    AfxMessageBox(experiment + platform::Tr("は、ジャーナルにも残せませんでした。"), MB_OK | MB_ICONERROR);
  }
}

void TellWhatWasRecovered(const JournalState& state, const SavedExperiment& saved) {
  std::string text = platform::Tr("前回の実験は終わる前に止まりました。ジャーナルから記録を復元しました。\n被験者: ") +
                     SubjectText(state) + platform::Tr("\n終了した試行: ") + FinishedText(state);
  if (!saved.results.path.empty()) text += platform::Tr("\n結果ファイル: ") + saved.results.path;
  if (!saved.timing.path.empty()) text += platform::Tr("\nタイミングログ: ") + saved.timing.path;
  AfxMessageBox(text);
}

// True when the damaged journal is out of the way.
bool KeepDamagedJournalAside() {
  if (std::optional<std::string> kept = KeepDamagedJournal()) {
    AfxMessageBox(platform::Tr(kDamaged) + platform::Tr("消さずに、次のファイルとして残してあります:\n") + *kept,
                  MB_OK | MB_ICONERROR);
    return true;
  }
  AfxMessageBox(platform::Tr(kDamaged) +
                    platform::Tr("別の名前にすることもできなかったため、そのまま残してあります:\n") +
                    platform::FullPath(kJournalFileName),
                MB_OK | MB_ICONERROR);
  return false;
}

// The files the state's lines belong in: a pilot's journal names its own.
std::string FileBaseOf(const JournalState& state) {
  return state.ResultsBase.empty() ? FileSystemName(state.Subject) : state.ResultsBase;
}

// Writes what the state owes and settles the journal before anything is
// said: a program ended while a message is open must not leave a journal
// that owes lines already written. A recovered experiment is reported
// before what is still owed.
SavedExperiment SaveOwedLines(JournalState state, bool recovering) {
  const WritingTime time = WritingTimeOf(static_cast<std::time_t>(state.Time));
  SavedExperiment saved;
  if (state.ResultsOwed) {
    saved.results = WriteResults(state.Subject, state.Trials, time, FileBaseOf(state), state.Design.catalogue);
    state.ResultsOwed = saved.results.place == LinesWritten::Place::Nowhere;
  }
  if (state.TimingOwed) {
    saved.timing = WriteTimingLog(state.Subject, state.Trials, state.Timings, state.Display, time, FileBaseOf(state));
    state.TimingOwed = saved.timing.place == LinesWritten::Place::Nowhere;
  }
  const bool owed = state.ResultsOwed || state.TimingOwed;
  // When the journal cannot be rewritten, the one already there still holds
  // every finished trial: owing both files again beats losing one.
  if (owed) saved.kept = WriteJournalFile(state) || platform::PathExists(kJournalFileName);
  if (!owed) RemoveJournalFile();
  if (recovering && (!saved.results.path.empty() || !saved.timing.path.empty())) TellWhatWasRecovered(state, saved);
  if (owed) TellWhereTheOwedLinesAre(state, saved.kept);
  return saved;
}

}  // namespace

SavedExperiment SaveJournaledExperiment(JournalState state) { return SaveOwedLines(std::move(state), false); }

bool RecoverJournal() {
  FoundJournal found = FindJournal();
  if (found.kind == FoundJournal::Kind::None) return true;
  if (found.kind == FoundJournal::Kind::Damaged) return KeepDamagedJournalAside();
  ClearUnfinishedTrials(found.state);
  return !SaveOwedLines(std::move(found.state), true).kept;
}
