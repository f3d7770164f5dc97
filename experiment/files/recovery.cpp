#include "experiment/files/recovery.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#include "experiment/files/append_note.h"
#include "experiment/files/journal_check.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "platform/message_box.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// Marked for translation here, translated where the message is shown.
constexpr const char* kDamaged = platform::TrNoop("前回の実験のジャーナルが壊れていて、読み取れませんでした。\n");
constexpr const char* kNotWritable = platform::TrNoop(
    "前回の実験のジャーナルに、結果ファイルに書けない内容（被験者 ID、結果ファイルの名前、画像やカテゴリーの名前、"
    "日付と時刻のどれか）がありました。そのため書き込まず、壊れたジャーナルとして扱います。\n");
constexpr const char* kNewestCopyDamaged = platform::TrNoop(
    "\n\nジャーナルの最新の記録が壊れていたため、一つ前の記録から復元しました。それによって失われた試行は %1 です。");
constexpr const char* kAtMostOne = platform::TrNoop("最大 1 試行");
constexpr const char* kRecoveredExperiment = platform::TrNoop(
    "前回の実験は終わる前に止まりました。ジャーナルから記録を復元しました。\n被験者: %1\n答えた試行: %2 / %3");
constexpr const char* kRecoveredPractice = platform::TrNoop(
    "前回の練習は終わる前に止まりました。答えた練習試行を、ジャーナルから練習試行のファイルに書き込みました。\n"
    "被験者: %1\n答えた練習試行: %2 / %3");
constexpr const char* kEndedByEscape = platform::TrNoop("\nEsc で止めた試行: %1");
constexpr const char* kResultsFileLine = platform::TrNoop("\n結果ファイル: %1");
constexpr const char* kPracticeFileLine = platform::TrNoop("\n練習試行のファイル: %1");
constexpr const char* kTimingLogLine = platform::TrNoop("\nタイミングログ: %1");
// What a journal still owes, when it keeps it and when it cannot: one whole
// sentence for each of the results, the timing log and both.
constexpr const char* kKeptResults = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）の結果は、ジャーナルに残してあります:\n%4\n"
    "次回の起動時、または次の実験を始めるときに、もう一度書き込みます。");
constexpr const char* kKeptTiming = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）のタイミングログは、ジャーナルに残してあります:\n%4\n"
    "次回の起動時、または次の実験を始めるときに、もう一度書き込みます。");
constexpr const char* kKeptBoth = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）の結果とタイミングログは、ジャーナルに残してあります:\n%4\n"
    "次回の起動時、または次の実験を始めるときに、もう一度書き込みます。");
constexpr const char* kLostResults =
    platform::TrNoop("被験者 %1 の実験（答えた試行 %2 / %3）の結果は、ジャーナルにも残せませんでした。");
constexpr const char* kLostTiming =
    platform::TrNoop("被験者 %1 の実験（答えた試行 %2 / %3）のタイミングログは、ジャーナルにも残せませんでした。");
constexpr const char* kLostBoth = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）の結果とタイミングログは、ジャーナルにも残せませんでした。");
constexpr const char* kChangedSinceTheNote = platform::TrNoop(
    "前回、このファイルへの書き込みが途中で止まったあと、ファイルが別のプログラムに変更されていました。"
    "その内容を切り詰めないよう、ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:\n");
constexpr const char* kCannotTakeBack = platform::TrNoop(
    "前回、このファイルへの書き込みが途中で止まりましたが、書きかけの行を取り除けませんでした。"
    "ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:\n");

// Of the trials that ended, those answered; the others ended by escape.
int AnsweredTrials(const JournalState& state) {
  int answered = 0;
  for (int p = 0; p < state.Finished; ++p) answered += state.Trials[static_cast<std::size_t>(p)].Resp != -1 ? 1 : 0;
  return answered;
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

// The trials whose results lines a state owes: all of an experiment's; of a
// practice block's, those answered before the first that was not (escape
// ends the block).
TrialTable OwedTrials(const JournalState& state) {
  if (!IsPracticeRecord(state)) return state.Trials;
  std::size_t answered = 0;
  while (answered < static_cast<std::size_t>(state.Finished) && state.Trials[answered].Resp != -1) ++answered;
  TrialTable trials(answered);
  std::copy_n(state.Trials.begin(), answered, trials.begin());
  return trials;
}

void TellWhereTheOwedLinesAre(const JournalState& state, bool kept) {
  const char* text = state.ResultsOwed && state.TimingOwed ? (kept ? kKeptBoth : kLostBoth)
                     : state.ResultsOwed                   ? (kept ? kKeptResults : kLostResults)
                                                           : (kept ? kKeptTiming : kLostTiming);
  const std::string filled =
      platform::Tr(text, {state.Subject, std::to_string(AnsweredTrials(state)), std::to_string(state.Trials.size()),
                          platform::FullPath(kJournalFileName)});
  AfxMessageBox(filled, kept ? MB_OK : MB_OK | MB_ICONERROR);
}

std::string LostTrialsText(const DamagedNewestCopy& damaged) {
  return damaged.lostTrials ? std::to_string(*damaged.lostTrials) : platform::Tr(kAtMostOne);
}

void TellWhatWasRecovered(const JournalState& state, const SavedExperiment& saved,
                          const std::optional<DamagedNewestCopy>& damagedNewest) {
  const int answered = AnsweredTrials(state);
  std::string text = platform::Tr(IsPracticeRecord(state) ? kRecoveredPractice : kRecoveredExperiment,
                                  {state.Subject, std::to_string(answered), std::to_string(state.Trials.size())});
  if (state.Finished > answered) text += platform::Tr(kEndedByEscape, {std::to_string(state.Finished - answered)});
  const char* resultsLine = IsPracticeRecord(state) ? kPracticeFileLine : kResultsFileLine;
  if (!saved.results.path.empty()) text += platform::Tr(resultsLine, {saved.results.path});
  if (!saved.timing.path.empty()) text += platform::Tr(kTimingLogLine, {saved.timing.path});
  if (damagedNewest) text += platform::Tr(kNewestCopyDamaged, {LostTrialsText(*damagedNewest)});
  AfxMessageBox(text);
}

// True when the damaged journal is out of the way. `why` begins the message.
bool KeepDamagedJournalAside(const std::string& why) {
  if (std::optional<std::string> kept = KeepDamagedJournal()) {
    AfxMessageBox(why + platform::Tr("消さずに、次のファイルとして残してあります:\n") + *kept, MB_OK | MB_ICONERROR);
    return true;
  }
  AfxMessageBox(why + platform::Tr("別の名前にすることもできなかったため、そのまま残してあります:\n") +
                    platform::FullPath(kJournalFileName),
                MB_OK | MB_ICONERROR);
  return false;
}

// The files the state's lines belong in: a pilot's journal names its own.
std::string FileBaseOf(const JournalState& state) {
  return state.ResultsBase.empty() ? state.Subject : state.ResultsBase;
}

// One of the files an experiment's lines go into, as the state owes it.
struct OwedFile {
  bool& owed;
  AppendNote& note;
  ExperimentLines lines;
  LinesWritten& written;
};

// An append that a crash stopped in the middle goes back to where it began.
// A file that someone changed since, or that cannot be cut, is left alone
// and reported; its lines go to the dated file beside it.
NamedFile TakeBackBegunAppend(const OwedFile& file) {
  const std::string path = CsvPath(file.lines.base);
  std::string failure;
  const std::string appended = AppendedBytes(file.lines, file.note.Existed);
  switch (TakeBackToNote(path, file.note, appended, failure)) {
    case TakenBack::AsNoted: return NamedFile::Append;
    case TakenBack::Changed:
      AfxMessageBox(platform::Tr(kChangedSinceTheNote) + platform::FullPath(path), MB_OK | MB_ICONERROR);
      break;
    case TakenBack::Failed:
      AfxMessageBox(platform::Tr(kCannotTakeBack) + platform::FullPath(path) + platform::Tr(kReasonLabel) + failure,
                    MB_OK | MB_ICONERROR);
      break;
  }
  return NamedFile::LeaveAlone;
}

// Writes what the state owes and settles the journal before anything is
// said: a program ended while a message is open must not leave a journal
// that owes lines already written. A recovered experiment is reported
// before what is still owed.
//
// Each file's lines are appended exactly once, whatever instant a crash
// comes at: before the first byte goes into a file, the journal notes where
// every owed file stands (AppendNote), and only once all the appends have
// ended does the journal stop owing them. A crash before the note leaves
// the files untouched and the journal owing them; a crash after it leaves
// the note, and the next start takes each file back to it before
// appending again.
SavedExperiment SaveOwedLines(JournalState state, bool recovering,
                              const std::optional<DamagedNewestCopy>& damagedNewest = {}) {
  const TrialTable owedTrials = OwedTrials(state);
  // A practice block with no trial answered owes nothing.
  if (owedTrials.size() == 0) state.ResultsOwed = false;
  const WritingTime time = WritingTimeOf(static_cast<std::time_t>(state.Time));
  const std::string base = FileBaseOf(state);
  SavedExperiment saved;
  OwedFile files[] = {
      {state.ResultsOwed, state.ResultsNote,
       ResultsFileLines(state.Subject, owedTrials, time, base, state.Design.catalogue), saved.results},
      {state.TimingOwed, state.TimingNote,
       TimingLogLines(state.Subject, state.Trials, state.Timings, state.Display, state.Order, time, base, state.Design),
       saved.timing},
  };
  NamedFile named[std::size(files)];
  AppendCheckpoint(AppendStep::BeforeNote);
  for (std::size_t i = 0; i < std::size(files); ++i) {
    named[i] = files[i].owed ? TakeBackBegunAppend(files[i]) : NamedFile::Append;
    // A file left alone keeps its note: should a crash come before its
    // lines are in the dated file, the next start leaves it alone again.
    if (files[i].owed && named[i] == NamedFile::Append) files[i].note = NoteBeforeAppend(CsvPath(files[i].lines.base));
  }
  // Should the journal not take the notes (a full disk), the lines are
  // appended all the same: in their files they are safer than owed.
  if (state.ResultsOwed || state.TimingOwed) WriteJournalFile(state);
  AppendCheckpoint(AppendStep::NoteWritten);
  for (std::size_t i = 0; i < std::size(files); ++i) {
    if (!files[i].owed) continue;
    files[i].written = WriteExperimentLines(files[i].lines, time, named[i]);
    files[i].owed = files[i].written.place == LinesWritten::Place::Nowhere;
    files[i].note = {};
  }
  AppendCheckpoint(AppendStep::BeforeSettling);
  const bool owed = state.ResultsOwed || state.TimingOwed;
  // When the journal cannot be rewritten, the one already there still holds
  // every finished trial: owing both files again beats losing one.
  if (owed) saved.kept = WriteJournalFile(state) || platform::PathExists(kJournalFileName);
  if (!owed) RemoveJournalFile();
  if (recovering && (!saved.results.path.empty() || !saved.timing.path.empty())) {
    TellWhatWasRecovered(state, saved, damagedNewest);
  }
  if (owed) TellWhereTheOwedLinesAre(state, saved.kept);
  return saved;
}

}  // namespace

SavedExperiment SaveJournaledExperiment(JournalState state) { return SaveOwedLines(std::move(state), false); }

bool RecoverJournal() {
  FoundJournal found = FindJournal();
  if (found.kind == FoundJournal::Kind::None) return true;
  if (found.kind == FoundJournal::Kind::Damaged) return KeepDamagedJournalAside(platform::Tr(kDamaged));
  // Anyone can write a journal: its texts must pass the checks of their
  // sources before anything is written under them or with them.
  if (!JournalTextsPass(found.state)) return KeepDamagedJournalAside(platform::Tr(kNotWritable));
  ClearUnfinishedTrials(found.state);
  return !SaveOwedLines(std::move(found.state), true, found.damagedNewest).kept;
}
