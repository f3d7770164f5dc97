#include "experiment/files/recovery.h"

#include <algorithm>
#include <ctime>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "experiment/files/append_note.h"
#include "experiment/files/journal_check.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "platform/text_file.h"
#include "platform/translation.h"

namespace {

// Marked for translation here, translated where the message is shown.
constexpr const char* kDamaged = platform::TrNoop("前回の実験のジャーナルが壊れていて、読み取れませんでした。\n");
constexpr const char* kNotWritable = platform::TrNoop(
    "前回の実験のジャーナルに、結果ファイルに書けない内容（被験者 ID、結果ファイルの名前、画像やカテゴリーの名前、"
    "日付と時刻のどれか）がありました。そのため書き込まず、壊れたジャーナルとして扱います。\n");
constexpr const char* kNumbersNotWritten = platform::TrNoop(
    "前回の実験のジャーナルに、このプログラムが書くことのない数値（試行の番号や種類、回答、反応時間、"
    "画面の間隔、時刻のどれか）がありました。そのため書き込まず、壊れたジャーナルとして扱います。\n");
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
// Lines that neither their files nor a journal could take: the answers are
// in this program's memory only, and the experimenter is asked to make room.
constexpr const char* kUnsavedResults = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）の結果を、ファイルにもジャーナルにも書き込めませんでした"
    "（ディスクがいっぱい、または書き込みのできないフォルダ）。\n%4\n答えはこのプログラムのメモリにあります。");
constexpr const char* kUnsavedTiming = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）のタイミングログを、ファイルにもジャーナルにも書き込めませんでした"
    "（ディスクがいっぱい、または書き込みのできないフォルダ）。\n%4\n答えはこのプログラムのメモリにあります。");
constexpr const char* kUnsavedBoth = platform::TrNoop(
    "被験者 %1 の実験（答えた試行 %2 / %3）の結果とタイミングログを、ファイルにもジャーナルにも書き込めませんでした"
    "（ディスクがいっぱい、または書き込みのできないフォルダ）。\n%4\n答えはこのプログラムのメモリにあります。");
constexpr const char* kWriteAgain = platform::TrNoop(
    "\n\n空きを作ってから「再試行」を押すと、もう一度書き込みます。"
    "「キャンセル」のあとは、次の実験を始めるときと、このプログラムを終えるときに、もう一度書き込みます。");
constexpr const char* kJournalOfAnotherFolder = platform::TrNoop(
    "別のフォルダの実験のジャーナルが、次の場所に残っています:\n%1\n"
    "次のフォルダで Brenzil を起動すると、その行を結果ファイルに書き込みます:\n%2");
// A journal whose lines are all in their files, but that cannot be removed.
constexpr const char* kJournalNotRemoved =
    platform::TrNoop("この実験の行はすべてファイルに書き込みましたが、ジャーナルを削除できませんでした:\n%1\n");
constexpr const char* kSettledNoteAt = platform::TrNoop(
    "次回の起動時に同じ行をもう一度書き込まないよう、書き込み済みであることを次のファイルに記録しました:\n%1\n"
    "ジャーナルは手で削除してください。");
constexpr const char* kNoSettledNote = platform::TrNoop(
    "書き込み済みであることを記録する場所もありませんでした。次に Brenzil "
    "を起動する前に、ジャーナルを手で削除してください。"
    "そうしないと、同じ行がもう一度書き込まれます。");
constexpr const char* kChangedSinceTheNote = platform::TrNoop(
    "前回、このファイルへの書き込みが途中で止まったあと、ファイルが別のプログラムに変更されていました。"
    "その内容を切り詰めないよう、ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:\n");
constexpr const char* kCannotTakeBack = platform::TrNoop(
    "前回、このファイルへの書き込みが途中で止まりましたが、書きかけの行を取り除けませんでした。"
    "ファイルはそのまま残し、この実験の行は日付の付いたファイルに保存します:\n");

// Of the trials that ended, those answered; the others ended by escape.
int AnsweredTrials(const JournalState& state) {
  int answered = 0;
  for (int p = 0; p < state.experiment.finished; ++p)
    answered += state.experiment.trials[static_cast<std::size_t>(p)].Resp != -1 ? 1 : 0;
  return answered;
}

// The trials that never ran read as after an escape: no answer, no stamps.
void ClearUnfinishedTrials(JournalState& state) {
  for (int p = state.experiment.finished; p < static_cast<int>(state.experiment.trials.size()); ++p) {
    TrialRecord& record = state.experiment.trials[static_cast<std::size_t>(p)];
    record.Resp = -1;
    record.RT = 0;
    record.Error = 0;
    state.experiment.timings[static_cast<std::size_t>(p)] = TrialTiming{};
  }
}

// The trials whose results lines a state owes: all of an experiment's; of a
// practice block's, those answered before the first that was not (escape
// ends the block).
TrialTable OwedTrials(const JournalState& state) {
  if (!IsPracticeRecord(state)) return state.experiment.trials;
  std::size_t answered = 0;
  while (answered < static_cast<std::size_t>(state.experiment.finished) && state.experiment.trials[answered].Resp != -1)
    ++answered;
  TrialTable trials(answered);
  std::copy_n(state.experiment.trials.begin(), answered, trials.begin());
  return trials;
}

// The sentence of the three (results, timing log, both) that the state owes.
const char* OwedText(const JournalState& state, const char* results, const char* timing, const char* both) {
  return state.ResultsOwed && state.TimingOwed ? both : state.ResultsOwed ? results : timing;
}

std::string OwedSentence(const char* text, const JournalState& state, const std::string& where) {
  return platform::Tr(text, {state.experiment.subject, std::to_string(AnsweredTrials(state)),
                             std::to_string(state.experiment.trials.size()), where});
}

// Counts only what the journal just written holds: `place` is where that
// write went.
Notice WhereTheOwedLinesAre(const JournalState& state, JournalPlace place) {
  const char* text = OwedText(state, kKeptResults, kKeptTiming, kKeptBoth);
  return {Notice::Kind::Note, OwedSentence(text, state, platform::FullPath(JournalPath(place)))};
}

// The question whether to make room and write the lines again.
std::string WriteAgainQuestion(const JournalState& state) {
  const char* text = OwedText(state, kUnsavedResults, kUnsavedTiming, kUnsavedBoth);
  const std::string places = platform::FullPath(kJournalFileName) + "\n" + JournalPath(JournalPlace::StateFolder);
  return OwedSentence(text, state, places) + platform::Tr(kWriteAgain);
}

// Nothing is owed any more: the journal goes. One that cannot go (an
// immutable file) would give the next start a second copy of the lines, so
// a copy that owes nothing takes its place in the state folder, where
// recovery finds it newer than the one it cannot remove; the experimenter
// is told.
std::optional<Notice> SettleJournal(const JournalState& state) {
  if (RemoveJournalFile()) return std::nullopt;
  std::string text = platform::Tr(kJournalNotRemoved, {platform::FullPath(kJournalFileName)});
  const JournalPlace note = WriteJournalFile(state);
  text += note == JournalPlace::StateFolder ? platform::Tr(kSettledNoteAt, {JournalPath(note)})
                                            : platform::Tr(kNoSettledNote);
  return Notice{Notice::Kind::Error, text};
}

std::string LostTrialsText(const DamagedNewestCopy& damaged) {
  return damaged.lostTrials ? std::to_string(*damaged.lostTrials) : platform::Tr(kAtMostOne);
}

Notice WhatWasRecovered(const JournalState& state, const SavedExperiment& saved,
                        const std::optional<DamagedNewestCopy>& damagedNewest) {
  const int answered = AnsweredTrials(state);
  std::string text = platform::Tr(
      IsPracticeRecord(state) ? kRecoveredPractice : kRecoveredExperiment,
      {state.experiment.subject, std::to_string(answered), std::to_string(state.experiment.trials.size())});
  if (state.experiment.finished > answered)
    text += platform::Tr(kEndedByEscape, {std::to_string(state.experiment.finished - answered)});
  const char* resultsLine = IsPracticeRecord(state) ? kPracticeFileLine : kResultsFileLine;
  if (!saved.results.path.empty()) text += platform::Tr(resultsLine, {saved.results.path});
  if (!saved.timing.path.empty()) text += platform::Tr(kTimingLogLine, {saved.timing.path});
  if (damagedNewest) text += platform::Tr(kNewestCopyDamaged, {LostTrialsText(*damagedNewest)});
  return {Notice::Kind::Note, text};
}

// A damaged journal moved out of the way, or left where it is when it
// cannot be; `why` begins the message that says which.
struct DamagedJournalKept {
  bool aside = false;
  Notice told;
};

DamagedJournalKept KeepDamagedJournalAside(const std::string& why, JournalPlace place) {
  if (std::optional<std::string> kept = KeepDamagedJournal(place)) {
    return {true, {Notice::Kind::Error, why + platform::Tr("消さずに、次のファイルとして残してあります:\n") + *kept}};
  }
  return {false,
          {Notice::Kind::Error, why + platform::Tr("別の名前にすることもできなかったため、そのまま残してあります:\n") +
                                    platform::FullPath(JournalPath(place))}};
}

// The files the state's lines belong in: the base the journal names, or,
// for a journal older than results names (written before pilots existed),
// the plain subject's.
std::string FileBaseOf(const JournalState& state) {
  return state.experiment.resultsBase.empty() ? ResultsFileBase(state.experiment.subject, /*pilot=*/false)
                                              : state.experiment.resultsBase;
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
// and reported in `told`; its lines go to the dated file beside it.
NamedFile TakeBackBegunAppend(const OwedFile& file, Notices& told) {
  const std::string path = CsvPath(file.lines.base);
  std::string failure;
  const std::string appended = AppendedBytes(file.lines, file.note.Existed);
  switch (TakeBackToNote(path, file.note, appended, failure)) {
    case TakenBack::AsNoted: return NamedFile::Append;
    case TakenBack::Changed:
      told.push_back({Notice::Kind::Error, platform::Tr(kChangedSinceTheNote) + platform::FullPath(path)});
      break;
    case TakenBack::Failed:
      told.push_back({Notice::Kind::Error,
                      platform::Tr(kCannotTakeBack) + platform::FullPath(path) + platform::Tr(kReasonLabel) + failure});
      break;
  }
  return NamedFile::LeaveAlone;
}

// Writes what the state owes and settles the journal; what the experimenter
// is to be told comes back in order, to be said after all of it: a program
// ended while a message is open must not leave a journal that owes lines
// already written. A recovered experiment is reported before what is still
// owed.
//
// Each file's lines are appended exactly once, whatever instant a crash
// comes at: before the first byte goes into a file, the journal notes where
// every owed file stands (AppendNote), and only once all the appends have
// ended does the journal stop owing them. A crash before the note leaves
// the files untouched and the journal owing them; a crash after it leaves
// the note, and the next start takes each file back to it before
// appending again.
SavedExperiment SaveOwedLines(JournalState& state, bool recovering,
                              const std::optional<DamagedNewestCopy>& damagedNewest = {}) {
  const TrialTable owedTrials = OwedTrials(state);
  // A practice block with no trial answered owes nothing.
  if (owedTrials.size() == 0) state.ResultsOwed = false;
  const WritingTime time = WritingTimeOf(static_cast<std::time_t>(state.Time));
  const std::string base = FileBaseOf(state);
  SavedExperiment saved;
  OwedFile files[] = {
      {state.ResultsOwed, state.ResultsNote,
       ResultsFileLines(state.experiment.subject, owedTrials, time, base, state.experiment.study.catalogue),
       saved.results},
      {state.TimingOwed, state.TimingNote,
       TimingLogLines(state.experiment.subject, state.experiment.trials, state.experiment.timings,
                      state.experiment.display, state.experiment.order, time, base, state.experiment.study),
       saved.timing},
  };
  NamedFile named[std::size(files)];
  AppendCheckpoint(AppendStep::BeforeNote);
  for (std::size_t i = 0; i < std::size(files); ++i) {
    named[i] = files[i].owed ? TakeBackBegunAppend(files[i], saved.told) : NamedFile::Append;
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
    if (!files[i].written.told.empty()) saved.told.push_back({Notice::Kind::Note, files[i].written.told});
    files[i].owed = files[i].written.place == LinesWritten::Place::Nowhere;
    files[i].note = {};
  }
  AppendCheckpoint(AppendStep::BeforeSettling);
  const bool owed = state.ResultsOwed || state.TimingOwed;
  // Only a journal that holds the state counts: one whose last write that
  // took held these very trials (its notes let the next start take back
  // what went in since), never an older one left where a write failed.
  JournalPlace place = owed ? WriteJournalFile(state) : JournalPlace::Nowhere;
  if (owed && place == JournalPlace::Nowhere) place = JournalHolding(state);
  saved.kept = owed && place != JournalPlace::Nowhere;
  saved.unsaved = owed && !saved.kept;
  if (!owed) {
    if (std::optional<Notice> unsettled = SettleJournal(state)) saved.told.push_back(std::move(*unsettled));
  }
  if (recovering && (!saved.results.path.empty() || !saved.timing.path.empty())) {
    saved.told.push_back(WhatWasRecovered(state, saved, damagedNewest));
  }
  if (saved.kept) saved.told.push_back(WhereTheOwedLinesAre(state, place));
  if (saved.unsaved) saved.writeAgain = WriteAgainQuestion(state);
  return saved;
}

// Lines owed that neither their files nor a journal hold: kept here, in
// memory, until a write takes them.
std::optional<JournalState> g_unsaved;

// Saves what the state owes; what nothing can take waits in memory, and the
// experimenter may be asked to make room and write it again.
SavedExperiment SaveOnce(JournalState state, bool recovering,
                         const std::optional<DamagedNewestCopy>& damagedNewest = {}) {
  SavedExperiment saved = SaveOwedLines(state, recovering, damagedNewest);
  if (saved.unsaved) g_unsaved = std::move(state);
  return saved;
}

// Two journals of one experiment: the older one, left where a write of it
// failed, and the newer one in the other place.
bool SameExperiment(const JournalState& a, const JournalState& b) {
  if (a.experiment.subject != b.experiment.subject || a.experiment.resultsBase != b.experiment.resultsBase ||
      !(a.experiment.study == b.experiment.study) || a.experiment.order.SeedUsed != b.experiment.order.SeedUsed ||
      a.experiment.order.ExperimentInRun != b.experiment.order.ExperimentInRun ||
      a.experiment.trials.size() != b.experiment.trials.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.experiment.trials.size(); ++i) {
    const TrialRecord &x = a.experiment.trials[i], &y = b.experiment.trials[i];
    if (x.Trial != y.Trial || x.TrType != y.TrType || x.TrNo != y.TrNo || x.LFile != y.LFile || x.RFile != y.RFile ||
        x.TgtSide != y.TgtSide) {
      return false;
    }
  }
  return true;
}

// How far a recovery has come: the experimenter may be asked in the middle
// of it to make room, and it goes on from there.
struct RecoveryRun {
  enum class Step { Unsaved, FindJournals, Folder, StateFolder, Done };
  Step next = Step::Done;
  FoundJournal folder;
  FoundJournal state;
};
RecoveryRun g_run;

// A recovery that stops here: `clear` when nothing is left in its way.
JournalRecovery StopRecovery(bool clear, Notices told) {
  g_run.next = RecoveryRun::Step::Done;
  return {clear, std::move(told), {}};
}

// After a save within a recovery: a question for the experimenter while the
// lines wait in memory; stopped while a journal still keeps them; else on.
std::optional<JournalRecovery> AfterSave(SavedExperiment saved, Notices& told) {
  std::move(saved.told.begin(), saved.told.end(), std::back_inserter(told));
  if (saved.unsaved) return JournalRecovery{false, std::move(told), std::move(saved.writeAgain)};
  if (saved.kept || g_unsaved) return StopRecovery(false, std::move(told));
  return std::nullopt;
}

// Settles the journal found at `place`: nothing when none is left there in
// the way of a new experiment, so that the recovery goes on.
std::optional<JournalRecovery> RecoverAt(JournalPlace place, FoundJournal& found, Notices& told) {
  if (found.kind == FoundJournal::Kind::None) return std::nullopt;
  // Anyone can write a journal: its texts must pass the checks of their
  // sources before anything is written under them or with them.
  std::optional<DamagedJournalKept> damaged;
  if (found.kind == FoundJournal::Kind::Damaged) {
    damaged = KeepDamagedJournalAside(platform::Tr(kDamaged), place);
  } else if (!JournalTextsPass(found.state)) {
    damaged = KeepDamagedJournalAside(platform::Tr(kNotWritable), place);
  } else if (!JournalNumbersPass(found.state)) {
    damaged = KeepDamagedJournalAside(platform::Tr(kNumbersNotWritten), place);
  }
  if (damaged) {
    told.push_back(std::move(damaged->told));
    if (damaged->aside) return std::nullopt;
    return StopRecovery(false, std::move(told));
  }
  ClearUnfinishedTrials(found.state);
  AdoptJournal(place, found.state);
  return AfterSave(SaveOnce(std::move(found.state), true, found.damagedNewest), told);
}

// The state folder's journal is written only after the folder's failed:
// of one experiment's two, it is the newer unless the folder's holds more
// trials. The older one goes; where it cannot, settling the newer leaves
// a note of it.
void FindJournals(RecoveryRun& run) {
  RemoveStaleJournalTemporaries();
  run.folder = FindJournal(JournalPlace::Folder);
  run.state = FindJournal(JournalPlace::StateFolder);
  if (run.folder.kind == FoundJournal::Kind::Readable && run.state.kind == FoundJournal::Kind::Readable &&
      SameExperiment(run.folder.state, run.state.state)) {
    const bool stateNewer = run.state.state.experiment.finished >= run.folder.state.experiment.finished;
    RemoveJournalAt(stateNewer ? JournalPlace::Folder : JournalPlace::StateFolder);
    (stateNewer ? run.folder : run.state) = {};
  }
}

// Goes on with the recovery from its next step. Each step is marked done
// before it runs, so that after a question the recovery goes on after it.
JournalRecovery ContinueRecovery(Notices told) {
  using Step = RecoveryRun::Step;
  for (;;) {
    std::optional<JournalRecovery> stop;
    switch (g_run.next) {
      case Step::Unsaved:
        g_run.next = Step::FindJournals;
        if (g_unsaved) {
          JournalState unsaved = std::move(*g_unsaved);
          g_unsaved.reset();
          stop = AfterSave(SaveOnce(std::move(unsaved), false), told);
        }
        break;
      case Step::FindJournals:
        g_run.next = Step::Folder;
        FindJournals(g_run);
        break;
      case Step::Folder:
        g_run.next = Step::StateFolder;
        stop = RecoverAt(JournalPlace::Folder, g_run.folder, told);
        break;
      case Step::StateFolder:
        g_run.next = Step::Done;
        stop = RecoverAt(JournalPlace::StateFolder, g_run.state, told);
        break;
      case Step::Done: return StopRecovery(true, std::move(told));
    }
    if (stop) return std::move(*stop);
  }
}

}  // namespace

SavedExperiment SaveJournaledExperiment(JournalState state) { return SaveOnce(std::move(state), false); }

SavedExperiment WriteUnsavedAgain(const SavedExperiment& before) {
  SavedExperiment saved = before;
  if (!g_unsaved) return saved;
  JournalState state = std::move(*g_unsaved);
  g_unsaved.reset();
  SavedExperiment again = SaveOnce(state, false);
  // A file written on an earlier try stays named.
  if (again.results.place != LinesWritten::Place::Nowhere || !state.ResultsOwed) saved.results = again.results;
  if (again.timing.place != LinesWritten::Place::Nowhere || !state.TimingOwed) saved.timing = again.timing;
  saved.kept = again.kept;
  saved.unsaved = again.unsaved;
  saved.told = std::move(again.told);
  saved.writeAgain = std::move(again.writeAgain);
  return saved;
}

JournalRecovery RecoverJournal() {
  g_run = {};
  g_run.next = RecoveryRun::Step::Unsaved;
  return ContinueRecovery({});
}

JournalRecovery RecoverJournalAgain() {
  Notices told;
  if (std::optional<JournalRecovery> stop = AfterSave(WriteUnsavedAgain({}), told)) return std::move(*stop);
  return ContinueRecovery(std::move(told));
}

bool LinesUnsaved() { return g_unsaved.has_value(); }

std::string UnsavedLines() {
  if (!g_unsaved) return {};
  const JournalState& state = *g_unsaved;
  const WritingTime time = WritingTimeOf(static_cast<std::time_t>(state.Time));
  const std::string base = FileBaseOf(state);
  std::string text;
  if (state.ResultsOwed) {
    text += CsvPath(base) + ":\n" +
            ResultsFileLines(state.experiment.subject, OwedTrials(state), time, base, state.experiment.study.catalogue)
                .lines;
  }
  if (state.TimingOwed) {
    const ExperimentLines timing =
        TimingLogLines(state.experiment.subject, state.experiment.trials, state.experiment.timings,
                       state.experiment.display, state.experiment.order, time, base, state.experiment.study);
    text += CsvPath(timing.base) + ":\n" + timing.lines;
  }
  return text;
}

Notices JournalsOfOtherFolders() {
  Notices told;
  for (const JournalOfAnotherFolder& journal : StateJournalsOfOtherFolders()) {
    told.push_back({Notice::Kind::Note, platform::Tr(kJournalOfAnotherFolder, {journal.path, journal.folder})});
  }
  return told;
}
