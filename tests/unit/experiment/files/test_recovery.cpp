// The journal through whole experiments and start-ups: a crash between any
// two trials loses no finished trial, a damaged journal is kept and
// reported, and results with nowhere to go wait in the journal until a
// start can write them. A crash is the journal as the disk held it at that
// moment, put into a fresh folder where the start-up recovery finds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/brenzil_app.h"
#include "app/settings_store.h"
#include "experiment/design/trial_list.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/folder_lock.h"
#include "experiment/files/journal.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/recovery.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "experiment_fixture.h"
#include "hooks.h"
#include "local_time.h"
#include "platform/calendar.h"
#include "platform/folder_lock.h"
#include "platform/message_queue.h"
#include "scripted_participant.h"

namespace {

namespace fs = std::filesystem;
using scripted::KeyDown;
using scripted::Participant;
using scripted::Phase;

constexpr char kKeptInJournal[] = "ジャーナルに残してあります";
const std::time_t kStart = LocalCalendarTime(2026, 3, 9, 10, 0, 0);

// The Date and Time columns of `minutes` after kStart, as "2026/03/09,10:04:00,".
std::string DatedAfter(int minutes) { return DateTimeColumns(WritingTimeOf(kStart + 60 * minutes)); }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::string WithCrLf(const std::string& lines) { return Replaced(lines, "\n", "\r\n"); }

// The results file an escape at trial `finished + 1` leaves, made from the
// file of an experiment that went further and was dated `fullerDate`: the
// later rows unanswered, every line dated `date`.
std::string CutShort(const std::string& fuller, int finished, const std::string& fullerDate, const std::string& date) {
  std::string text;
  std::size_t start = 0;
  for (int row = 0; start < fuller.size(); ++row) {
    const std::size_t end = fuller.find("\r\n", start);
    std::string line = Replaced(fuller.substr(start, end - start), fullerDate, date);
    if (row > finished) line = line.substr(0, line.size() - Answer(line).size()) + "-1,0,0";
    text += line + "\r\n";
    start = end + 2;
  }
  return text;
}

// The name of the dated file that keeps lines of `base` written at `time`
// when the named file cannot take them: "<base>-YYYYMMDD-hhmmss[-n].csv".
std::string DatedName(const std::string& base, std::time_t time, int attempt) {
  const WritingTime t = WritingTimeOf(time);
  char name[64];
  std::snprintf(name, sizeof name, "-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return base + name + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".csv";
}

// Folders at the file's name and at every dated name the writer tries (20):
// the lines of `base` written at `time` have nowhere to go.
void BlockFiles(const std::string& base, std::time_t time) {
  fs::create_directory(base + ".csv");
  for (int attempt = 1; attempt <= 20; ++attempt) fs::create_directory(DatedName(base, time, attempt));
}

void UnblockFiles(const std::string& base, std::time_t time) {
  fs::remove(base + ".csv");
  for (int attempt = 1; attempt <= 20; ++attempt) fs::remove(DatedName(base, time, attempt));
}

// A disk that takes no more bytes (root writes into read-only folders, so a
// size limit stands in): every write of a file fails, as on a full disk.
class DiskFull {
 public:
  DiskFull() {
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldSignal = signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, m_old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~DiskFull() {
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldSignal);
  }
  DiskFull(const DiskFull&) = delete;
  DiskFull& operator=(const DiskFull&) = delete;

 private:
  rlimit m_old{};
  sighandler_t m_oldSignal;
};

// What the folder's files hold at one moment (the pictures aside): what a
// crash at that moment would leave on the disk.
using DiskImage = std::map<std::string, std::string>;

DiskImage TakeImage() {
  DiskImage image;
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    if (entry.is_regular_file()) image[entry.path().filename().string()] = ReadBytes(entry.path());
  }
  return image;
}

// The image in the current folder, as the next start finds it there.
void PutImage(const DiskImage& image) {
  for (const auto& [name, bytes] : image) WriteBytes(name, bytes);
}

// One moment of writing an experiment's files, and what the disk held then.
struct Moment {
  std::string name;
  DiskImage image;
};

// Every moment of writing an experiment's lines at which a crash could come
// (hooks.h): at each step the disk as it is, and, before each
// file's append, the file with a part of the lines in it, as a kill in the
// middle of the write leaves it (a buffered 4096-byte piece, and a line torn
// in its middle).
class EveryMomentOfTheAppend {
 public:
  EveryMomentOfTheAppend() {
    SetAppendObserverForTesting([this](AppendStep step, const std::string& path, std::string_view bytes) {
      const std::string file = fs::path(path).filename().string();
      m_moments.push_back({StepName(step, file), TakeImage()});
      if (step != AppendStep::Appending) return;
      for (const std::size_t part : {std::size_t{100}, std::size_t{4096}}) {
        Moment torn{file + ": " + std::to_string(part) + " bytes in", TakeImage()};
        torn.image[file] += std::string(bytes.substr(0, part));
        m_moments.push_back(std::move(torn));
      }
    });
  }
  ~EveryMomentOfTheAppend() { SetAppendObserverForTesting({}); }
  EveryMomentOfTheAppend(const EveryMomentOfTheAppend&) = delete;
  EveryMomentOfTheAppend& operator=(const EveryMomentOfTheAppend&) = delete;

  std::vector<Moment> Taken() {
    SetAppendObserverForTesting({});
    return std::move(m_moments);
  }

 private:
  static std::string StepName(AppendStep step, const std::string& file) {
    switch (step) {
      case AppendStep::BeforeNote: return "before the note";
      case AppendStep::NoteWritten: return "after the note";
      case AppendStep::Appending: return file + ": nothing in yet";
      case AppendStep::Appended: return file + ": all in";
      case AppendStep::BeforeSettling: return "before the journal is settled";
    }
    return "?";
  }

  std::vector<Moment> m_moments;
};

class RecoveryTest : public ExperimentFixture {
 protected:
  void SetUp() override {
    ExperimentFixture::SetUp();
    platform::testing::FixCalendarTime(kStart);
  }
  void TearDown() override {
    platform::testing::FixCalendarTime(std::nullopt);
    ExperimentFixture::TearDown();
  }

  // A journal of `subject` after `finished` trials, dated a minute per
  // trial after kStart. Every record holds an answer, also those after
  // `finished`: what never ran must come out unanswered all the same.
  static JournalState Journal(const std::string& subject, int finished) {
    JournalState state;
    state.experiment.subject = subject;
    state.experiment.resultsBase = subject;
    state.Time = kStart + 60 * finished;
    state.experiment.finished = finished;
    RandomGenerator generator;
    generator.Seed(3);
    BuildTrialTable(g_catalogue, generator, state.experiment.trials);
    for (std::size_t p = 0; p < kTrialCount; ++p) {
      state.experiment.trials[p].Resp = static_cast<std::int32_t>(p % 2);
      state.experiment.trials[p].RT = static_cast<std::int32_t>(300 + p);
      state.experiment.trials[p].Error = state.experiment.trials[p].Resp != state.experiment.trials[p].TgtSide ? 1 : 0;
      state.experiment.timings[p].FixOnset = 1'000'000'000 * static_cast<std::int64_t>(p + 1);
    }
    return state;
  }

  static std::string JournalFile(const JournalState& state) { return NewJournalFile(state, SlotSizeFor(state)); }

  std::string LastBox() const { return m_boxes.Texts().empty() ? "" : m_boxes.Texts().back(); }

  // A recovery as the start-up runs it, the experimenter declining to write
  // again: what it tells (its notes, then its question) is kept in m_told.
  bool Recover() {
    const JournalRecovery recovery = RecoverJournal();
    Keep(recovery.told, recovery.writeAgain);
    return recovery.clear && recovery.writeAgain.empty();
  }
  // The same for the saving of a journal's lines.
  SavedExperiment Save(const JournalState& state) {
    SavedExperiment saved = SaveJournaledExperiment(state);
    Keep(saved.told, saved.writeAgain);
    return saved;
  }
  void Keep(const Notices& told, const std::string& question = {}) {
    for (const Notice& notice : told) m_told.push_back(notice.text);
    if (!question.empty()) m_told.push_back(question);
  }
  std::string LastTold() const { return m_told.empty() ? "" : m_told.back(); }

  // What the files told the experimenter, in order.
  std::vector<std::string> m_told;

  // A fresh folder for a start-up after a crash, holding `image`: the
  // program that crashed is gone, and with it what it knew of its journal.
  struct Restart {
    explicit Restart(const DiskImage& image) {
      RemoveJournalFile();
      PutImage(image);
    }
    TempWorkingDir folder;
  };
};

TEST_F(RecoveryTest, AKillBetweenAnyTwoTrialsRecoversExactlyTheFinishedTrials) {
  // At each fixation the journal is what a kill would leave; then the
  // clock moves on a minute, so that each trial ends at a time of its own.
  std::vector<std::string> journals;
  const auto atFixation = [&journals] {
    journals.push_back(ReadBytes(kJournalFileName));
    platform::testing::FixCalendarTime(kStart + 60 * static_cast<std::time_t>(journals.size()));
  };
  AnswerSetUp("K10");
  Participant child({
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, atFixation},
      {Phase::Probe, 3040, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {scripted::kLeftDown}, atFixation},
      {Phase::Probe, 3080, {scripted::kRightDown}},
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, atFixation},
      {Phase::Probe, 3120, {scripted::kRightDown}},
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, atFixation},
      {Phase::Probe, 3160, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, atFixation},
      {Phase::Probe, 3000, {KeyDown(platform::key::Escape)}},
  });
  Start();
  ASSERT_TRUE(child.scriptDone());
  EXPECT_FALSE(fs::exists(kJournalFileName)) << "the journal stayed after the files were written";
  // The escape at trial 5 wrote this file: the oracle of every crash.
  const std::string escaped = ReadBytes("K10.csv");
  ASSERT_EQ(ResultLines("K10.csv").size(), 81u);
  const TrialTable trials = m_frame.LastExperiment().trials;
  const TimingTable timings = m_frame.LastExperiment().timings;

  ASSERT_EQ(journals.size(), 5u);
  for (int finished = 0; finished < 5; ++finished) {
    SCOPED_TRACE("killed after " + std::to_string(finished) + " finished trials");
    const std::optional<JournalState> journal = ReadJournal(journals[static_cast<std::size_t>(finished)]);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->experiment.finished, finished);

    TempWorkingDir restart;
    WriteBytes(kJournalFileName, journals[static_cast<std::size_t>(finished)]);
    m_told.clear();
    EXPECT_TRUE(Recover());
    EXPECT_EQ(ReadBytes("K10.csv"), CutShort(escaped, finished, DatedAfter(5), DatedAfter(finished)));
    TrialTable ran = trials;
    TimingTable stamped = timings;
    for (std::size_t p = static_cast<std::size_t>(finished); p < kTrialCount; ++p) {
      std::tie(ran[p].Resp, ran[p].RT, ran[p].Error) = std::tuple(-1, 0, 0);
      stamped[p] = TrialTiming{};
    }
    const std::string timing = ReadBytes("K10-timing.csv");
    EXPECT_EQ(timing.substr(timing.find("\r\n") + 2),
              WithCrLf(TimingLines("K10", WritingTimeOf(kStart + 60 * finished), ran, stamped,
                                   m_frame.LastExperiment().display, {7, 1})));
    EXPECT_FALSE(fs::exists(kJournalFileName));
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_NE(LastTold().find("K10"), std::string::npos) << LastTold();
    EXPECT_NE(LastTold().find(std::to_string(finished) + " / 80"), std::string::npos) << LastTold();
    EXPECT_NE(LastTold().find((restart.Path() / "K10.csv").string()), std::string::npos) << LastTold();
  }
}

// The answer is in the journal while the blank after it is up: a kill in
// the blank keeps it.
TEST_F(RecoveryTest, AKillInTheBlankAfterAnAnswerKeepsTheAnswer) {
  std::vector<std::string> journals;
  const auto inTheBlank = [&journals] { journals.push_back(ReadBytes(kJournalFileName)); };
  AnswerSetUp("K12");
  // The fixture's clock ticks every 20 µs, and the participant tells the
  // blank by a count below the picture interval: with both intervals at
  // their longest (200 ms here), a journal write slowed by a busy disk still
  // leaves the blank to be seen.
  g_settings.SetString("picture_ms", "10000");
  g_settings.SetString("blank_ms", "10000");
  Participant child(
      {
          {Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
          {Phase::Probe, 10040, {scripted::kRightDown}},
          {Phase::Blank, 0, {}, inTheBlank},
          {Phase::Fixation, 0, {KeyDown(platform::key::Escape)}},
      },
      /*everyTrial=*/false, /*pictureInterval=*/10000);
  Start();
  g_settings = SettingsStore{};
  ASSERT_TRUE(child.scriptDone());
  ASSERT_EQ(journals.size(), 1u);
  const std::optional<JournalState> journal = ReadJournal(journals[0]);
  ASSERT_TRUE(journal.has_value());
  EXPECT_EQ(journal->experiment.finished, 1);
  EXPECT_EQ(journal->experiment.trials[0].Resp, 1);
  EXPECT_NE(journal->experiment.timings[0].BlankOnset, kNoStamp) << "the blank's onset is in the record too";

  TempWorkingDir restart;
  WriteBytes(kJournalFileName, journals[0]);
  EXPECT_TRUE(Recover());
  EXPECT_EQ(Answer(ResultLines("K12.csv")[1]).substr(0, 2), "1,");
}

TEST_F(RecoveryTest, RecoveredLinesGoToTheDatedFileWhenTheResultsFileCannotBeOpened) {
  WriteBytes(kJournalFileName, JournalFile(Journal("K11", 3)));
  fs::create_directory("K11.csv");
  EXPECT_TRUE(Recover());
  const std::string dated = DatedName("K11", kStart + 3 * 60, 1);
  const std::vector<std::string> lines = ResultLines(dated);
  ASSERT_EQ(lines.size(), 81u);
  for (std::size_t row = 1; row <= 80; ++row) {
    EXPECT_EQ(lines[row].rfind("K11," + DatedAfter(3) + std::to_string(row) + ",", 0), 0u) << lines[row];
    const std::string answer = row <= 3 ? (row % 2 == 1 ? "0," : "1,") + std::to_string(299 + row) : "-1,0";
    EXPECT_EQ(Answer(lines[row]).substr(0, answer.size()), answer) << "row " << row;
  }
  EXPECT_TRUE(fs::is_empty("K11.csv")) << "what blocks the results file is left alone";
  EXPECT_FALSE(fs::exists(kJournalFileName));
  EXPECT_NE(LastTold().find((m_folder.Path() / dated).string()), std::string::npos) << LastTold();
  EXPECT_NE(LastTold().find("3 / 80"), std::string::npos) << LastTold();
}

// A lab's experiment recovered from its journal writes the lines it would
// have written itself: its categories in the results, its Study cell in the
// timing log.
TEST_F(RecoveryTest, ALabsStudyIsRecoveredWithItsStudyCell) {
  JournalState state = Journal("F01", 2);
  state.experiment.study.catalogue.critical = {{"angry 1", "calm 1"}};
  state.experiment.study.catalogue.filler = {};
  state.experiment.study.catalogue.criticalCategories = {"threat", "neutral"};
  state.experiment.study.catalogue.fillerCategories = {};
  state.experiment.study.intervals = {1000, 1000};
  RandomGenerator generator;
  generator.Seed(3);
  BuildTrialTable(state.experiment.study.catalogue, generator, state.experiment.trials);
  state.experiment.timings = TimingTable(state.experiment.trials.size());
  WriteBytes(kJournalFileName, JournalFile(state));
  EXPECT_TRUE(Recover());
  const WritingTime time = WritingTimeOf(kStart + 2 * 60);
  const ExperimentLines expected =
      TimingLogLines("F01", state.experiment.trials, state.experiment.timings, state.experiment.display,
                     state.experiment.order, time, "F01", state.experiment.study);
  EXPECT_EQ(ReadBytes("F01-timing.csv"), WithCrLf(expected.header + expected.lines));
  const std::vector<std::string> lines = ResultLines("F01-timing.csv");
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].ends_with(",ExperimentInRun,Stack,Screen,Study")) << lines[0];
  for (std::size_t row = 1; row <= 4; ++row) {
    EXPECT_TRUE(lines[row].ends_with(",\"picture_ms=1000,blank_ms=1000,Critical=threat,neutral\"")) << lines[row];
  }
  EXPECT_NE(ReadBytes("F01.csv").find("threat"), std::string::npos);
}

TEST_F(RecoveryTest, ADamagedJournalIsKeptUnderAnotherNameAndReported) {
  const std::string whole = JournalFile(Journal("K12", 3));
  std::string changed = whole;
  changed[100] ^= 0x01;  // in the payload of the only copy
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"cut short", whole.substr(0, whole.size() - 1)},
               {"a byte changed", changed},
               {"empty", ""},
               {"some other file", "subject = K12\r\n"}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kept = "Brenzil-journal-damaged-" + std::to_string(++number) + ".bin";
    WriteBytes(kJournalFileName, c.bytes);
    m_told.clear();
    EXPECT_TRUE(Recover()) << "a journal kept aside is out of the next experiment's way";
    EXPECT_FALSE(fs::exists(kJournalFileName));
    EXPECT_EQ(ReadBytes(kept), c.bytes);
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_NE(LastTold().find((m_folder.Path() / kept).string()), std::string::npos) << LastTold();
  }
  EXPECT_FALSE(fs::exists("K12.csv"));
}

TEST_F(RecoveryTest, ResultsWithNowhereToGoStayInTheJournalAndAreWrittenAtTheNextStart) {
  BlockFiles("K13", kStart);
  BlockFiles("K13-timing", kStart);
  AnswerSetUp("K13");
  Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                     {Phase::Probe, 3040, {scripted::kLeftDown}},
                     {Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                     {Phase::Probe, 3080, {scripted::kRightDown}},
                     {Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
  Start();
  ExpectBackAtTheMainFrame();
  const std::optional<JournalState> journal = ReadJournal(ReadBytes(kJournalFileName));
  ASSERT_TRUE(journal.has_value()) << "the lines are gone";
  EXPECT_EQ(journal->experiment.finished, 3);
  EXPECT_TRUE(journal->ResultsOwed && journal->TimingOwed);
  EXPECT_NE(LastBox().find(kKeptInJournal), std::string::npos) << LastBox();
  EXPECT_NE(LastBox().find((m_folder.Path() / kJournalFileName).string()), std::string::npos) << LastBox();
  const TrialTable answered = m_frame.LastExperiment().trials;

  UnblockFiles("K13", kStart);
  UnblockFiles("K13-timing", kStart);
  EXPECT_TRUE(Recover());
  const std::vector<std::string> lines = ResultLines("K13.csv");
  ASSERT_EQ(lines.size(), 81u);
  for (std::size_t row = 1; row <= 80; ++row) {
    const TrialRecord& r = answered[row - 1];
    EXPECT_EQ(Answer(lines[row]), std::to_string(r.Resp) + "," + std::to_string(r.RT) + "," + std::to_string(r.Error));
    EXPECT_EQ(r.Resp == -1, row > 2) << "row " << row;
  }
  EXPECT_EQ(ResultLines("K13-timing.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(kJournalFileName));
}

// The results were saved, the timing log was not: the next Start writes the
// timing log first, and the results only once.
TEST_F(RecoveryTest, OnlyWhatIsStillOwedIsWrittenBeforeTheNextExperiment) {
  BlockFiles("K14-timing", kStart);
  AnswerSetUp("K14");
  {
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
  }
  const std::optional<JournalState> journal = ReadJournal(ReadBytes(kJournalFileName));
  ASSERT_TRUE(journal.has_value());
  EXPECT_FALSE(journal->ResultsOwed);
  EXPECT_TRUE(journal->TimingOwed);
  const std::string results = ReadBytes("K14.csv");
  ASSERT_EQ(ResultLines("K14.csv").size(), 81u);

  UnblockFiles("K14-timing", kStart);
  AnswerSetUp("K15");
  Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
  Start();
  EXPECT_EQ(ReadBytes("K14.csv"), results) << "the saved results were written again";
  EXPECT_EQ(ResultLines("K14-timing.csv").size(), 81u);
  EXPECT_EQ(ResultLines("K15.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(kJournalFileName));
}

TEST_F(RecoveryTest, AFolderThatCannotTakeTheJournalStartsNoExperiment) {
  AnswerSetUp("K16");
  {
    DiskFull full;
    Start();
  }
  EXPECT_EQ(m_setUpDialogs, 1);
  ASSERT_EQ(m_boxes.Texts().size(), 1u) << "no start message: the experiment must not begin";
  EXPECT_NE(LastBox().find(m_folder.Path().string()), std::string::npos) << LastBox();
  EXPECT_FALSE(fs::exists(kJournalFileName));
  EXPECT_FALSE(fs::exists("K16.csv"));
  ExpectBackAtTheMainFrame();
}

TEST_F(RecoveryTest, AJournalThatCannotBeWrittenOutYetWaitsAndKeepsTheNextExperimentOut) {
  const std::string bytes = JournalFile(Journal("K17", 5));
  WriteBytes(kJournalFileName, bytes);
  AnswerSetUp("K18");
  {
    DiskFull full;
    EXPECT_FALSE(Recover());
    EXPECT_NE(LastTold().find(kKeptInJournal), std::string::npos) << LastTold();
    Start();
  }
  EXPECT_EQ(m_setUpDialogs, 0) << "a new experiment would have overwritten the journal";
  EXPECT_EQ(ReadBytes(kJournalFileName), bytes);
  EXPECT_FALSE(fs::exists("K17.csv"));

  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K17.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(kJournalFileName));
}

// A crash at any instant of writing an experiment's lines, at the end of
// the experiment or in the middle of a recovery, leaves them once in each
// file after the next start, byte for byte as if nothing had happened: for
// a subject's first experiment (the append makes the files) and a later
// one (it adds to them).
TEST_F(RecoveryTest, ACrashAtAnyStepOfTheAppendLeavesTheLinesInEachFileOnce) {
  for (const bool earlierExperiment : {false, true}) {
    SCOPED_TRACE(earlierExperiment ? "a later experiment" : "the first experiment");
    TempWorkingDir folder;
    RemoveJournalFile();
    const JournalState state = Journal("K20", kTrialCount);
    if (earlierExperiment) {
      const JournalState earlier = Journal("K20", 7);
      WriteResults("K20", earlier.experiment.trials, WritingTimeOf(kStart));
      WriteTimingLog("K20", earlier.experiment.trials, earlier.experiment.timings, {}, {}, WritingTimeOf(kStart),
                     "K20");
    }
    ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
    std::vector<Moment> moments;
    {
      EveryMomentOfTheAppend observer;
      Save(state);
      moments = observer.Taken();
    }
    const DiskImage uninterrupted = TakeImage();
    ASSERT_EQ(uninterrupted.count(kJournalFileName), 0u);
    ASSERT_EQ(ResultLines("K20.csv").size(), earlierExperiment ? 161u : 81u);
    ASSERT_GE(moments.size(), 9u);

    for (const Moment& crash : moments) {
      SCOPED_TRACE("crashed at " + crash.name);
      std::vector<Moment> inRecovery;
      {
        Restart restart(crash.image);
        EveryMomentOfTheAppend observer;
        EXPECT_TRUE(Recover());
        inRecovery = observer.Taken();
        EXPECT_EQ(TakeImage(), uninterrupted);
      }
      // The recovery itself crashes; the start after it recovers again.
      for (const Moment& again : inRecovery) {
        SCOPED_TRACE("and again in its recovery at " + again.name);
        Restart restart(again.image);
        EXPECT_TRUE(Recover());
        EXPECT_EQ(TakeImage(), uninterrupted);
      }
    }
  }
}

// A file that someone changed after an append to it began is never cut: it
// stays as it is, the experimenter is told, and the lines go to the dated
// file beside it.
TEST_F(RecoveryTest, AFileChangedSinceTheAppendBeganIsKeptAndReported) {
  WriteResults("K21", Journal("K21", 7).experiment.trials, WritingTimeOf(kStart));
  const JournalState state = Journal("K21", kTrialCount);
  ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
  std::vector<Moment> moments;
  {
    EveryMomentOfTheAppend observer;
    Save(state);
    moments = observer.Taken();
  }
  const std::string lines = ReadBytes("K21.csv").substr(ReadBytes("K21.csv").find("K21,2026/03/09,11:20:00,"));
  // The results file with a torn piece of the lines in it.
  const auto torn =
      std::find_if(moments.begin(), moments.end(), [](const Moment& m) { return m.name == "K21.csv: 100 bytes in"; });
  ASSERT_NE(torn, moments.end());
  const std::string before = torn->image.at("K21.csv");
  const struct {
    const char* name;
    std::string changed;
  } cases[] = {
      {"a byte before the append", "k" + before.substr(1)},
      {"lines added after it", before + "K21,added by hand\r\n"},
      {"cut shorter", before.substr(0, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiskImage image = torn->image;
    image["K21.csv"] = c.changed;
    std::vector<Moment> inRecovery;
    Restart restart(image);
    m_told.clear();
    {
      EveryMomentOfTheAppend observer;
      EXPECT_TRUE(Recover());
      inRecovery = observer.Taken();
    }
    EXPECT_EQ(ReadBytes("K21.csv"), c.changed) << "the changed file was cut";
    const std::string dated = DatedName("K21", state.Time, 1);
    EXPECT_EQ(ReadBytes(dated), std::string(kResultsHeader) + "\r\n" + lines);
    ASSERT_FALSE(m_told.empty());
    EXPECT_NE(m_told[0].find("別のプログラムに変更されていました"), std::string::npos) << m_told[0];
    EXPECT_NE(m_told[0].find((restart.folder.Path() / "K21.csv").string()), std::string::npos) << m_told[0];
    EXPECT_NE(LastTold().find(dated), std::string::npos) << "the recovery names the dated file: " << LastTold();
    EXPECT_EQ(ResultLines("K21-timing.csv").size(), 81u) << "the timing log was not changed and takes its lines";
    EXPECT_FALSE(fs::exists(kJournalFileName));
    const DiskImage recovered = TakeImage();
    for (const Moment& again : inRecovery) {
      SCOPED_TRACE("and again in its recovery at " + again.name);
      Restart restartAgain(again.image);
      EXPECT_TRUE(Recover());
      EXPECT_EQ(TakeImage(), recovered) << "the changed file is cut, or the dated file written twice";
    }
  }
}

// When the newest copy of the journal is damaged, the copy before it is
// recovered, and the experimenter hears that and what it cost.
TEST_F(RecoveryTest, ARecoveryFromTheOlderCopySaysTheNewestWasDamaged) {
  JournalState state = Journal("K22", 4);
  const std::uint32_t slotSize = SlotSizeFor(state);
  std::string file = NewJournalFile(state, slotSize);
  state.Sequence = 1;
  state.experiment.finished = 5;
  file.replace(slotSize, slotSize, JournalSlot(state, slotSize));
  file[slotSize + slotSize / 2] = '\x55';  // the write of the fifth trial cut off in the middle
  WriteBytes(kJournalFileName, file);
  EXPECT_TRUE(Recover());
  EXPECT_EQ(Answer(ResultLines("K22.csv")[5]), "-1,0,0") << "the fifth trial is lost with its copy";
  ASSERT_EQ(m_told.size(), 1u);
  EXPECT_NE(LastTold().find("4 / 80"), std::string::npos) << LastTold();
  EXPECT_NE(LastTold().find("最新の記録が壊れていた"), std::string::npos) << LastTold();
  EXPECT_NE(LastTold().find("失われた試行は 1 です"), std::string::npos) << LastTold();
}

// Anyone can write a journal: one whose results file is not a plain name
// in this folder is kept aside as damaged, and nothing is written.
constexpr char kNotWritable[] = "結果ファイルに書けない内容";

TEST_F(RecoveryTest, AJournalNamingAFileOutsideTheFolderIsKeptAsideAndNothingIsWritten) {
  fs::create_directory("a");
  const std::string outside = (m_folder.Path().parent_path() / "brenzil-escaped").string();
  const std::string bases[] = {"../x", outside, "a/b", "..", "", " "};
  int number = 0;
  for (const std::string& base : bases) {
    SCOPED_TRACE("results base \"" + base + "\"");
    JournalState state = Journal("K23", 3);
    state.experiment.resultsBase = base;
    state.experiment.subject = base;
    const std::string bytes = JournalFile(state);
    WriteBytes(kJournalFileName, bytes);
    m_told.clear();
    EXPECT_TRUE(Recover()) << "kept aside, it is out of the next experiment's way";
    EXPECT_EQ(ReadBytes("Brenzil-journal-damaged-" + std::to_string(++number) + ".bin"), bytes);
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_NE(LastTold().find(kNotWritable), std::string::npos) << LastTold();
  }
  for (const char* written : {"../x.csv", "../x-timing.csv", "a/b.csv", "a/b-timing.csv", ".csv"}) {
    EXPECT_FALSE(fs::exists(written)) << written;
  }
  EXPECT_FALSE(fs::exists(outside + ".csv"));
  EXPECT_FALSE(fs::exists(kJournalFileName));
}

// Each text a journal gives the files passes the checks of its source, or
// the journal is kept aside: a crafted one (its checksum right) could
// otherwise add lines, shift columns, write under another file's header or
// date lines outside the calendar.
TEST_F(RecoveryTest, AJournalWhoseTextsItsSourcesWouldRefuseIsKeptAside) {
  const struct {
    const char* name;
    void (*craft)(JournalState&);
  } cases[] = {
      {"CR LF in the subject", [](JournalState& s) { s.experiment.subject = s.experiment.resultsBase = "K\r\n30"; }},
      {"a comma in the subject", [](JournalState& s) { s.experiment.subject = s.experiment.resultsBase = "K,30"; }},
      {"a blank before the subject", [](JournalState& s) { s.experiment.subject = s.experiment.resultsBase = " K30"; }},
      {"a line break in a picture name", [](JournalState& s) { s.experiment.trials[7].RFile = "トラ\nK30,x"; }},
      {"a comma in a picture name", [](JournalState& s) { s.experiment.trials[0].LFile = "a,b"; }},
      {"a companion file's results name",
       [](JournalState& s) { s.experiment.subject = "KJ", s.experiment.resultsBase = "KJ-timing"; }},
      {"another subject's results name", [](JournalState& s) { s.experiment.resultsBase = "K31"; }},
      {"a time of 2^62", [](JournalState& s) { s.Time = std::int64_t{1} << 62; }},
      {"a time before 1970", [](JournalState& s) { s.Time = -1; }},
      {"a category name over 64 bytes",
       [](JournalState& s) { s.experiment.study.catalogue.criticalCategories.flagged = std::string(65, 'x'); }},
      {"a line end in a category name",
       [](JournalState& s) { s.experiment.study.catalogue.fillerCategories.other = "a\r\nb"; }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalState state = Journal("K30", 3);
    c.craft(state);
    const std::string bytes = JournalFile(state);
    ASSERT_TRUE(ReadJournal(bytes).has_value()) << "a journal the reader takes, with its checksum right";
    WriteBytes(kJournalFileName, bytes);
    m_told.clear();
    EXPECT_TRUE(Recover());
    EXPECT_EQ(ReadBytes("Brenzil-journal-damaged-" + std::to_string(++number) + ".bin"), bytes);
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_NE(LastTold().find(kNotWritable), std::string::npos) << LastTold();
    for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
      EXPECT_NE(entry.path().extension(), ".csv") << entry.path();
    }
  }
}

// Each number a journal gives the files is one the program writes, or the
// journal is kept aside: the lines would otherwise hold answers no trial
// gives, and the report refuse the whole file.
TEST_F(RecoveryTest, AJournalWhoseNumbersTheProgramNeverWritesIsKeptAside) {
  const struct {
    const char* name;
    void (*craft)(JournalState&);
  } cases[] = {
      {"Resp 7", [](JournalState& s) { s.experiment.trials[1].Resp = 7; }},
      {"Resp -2", [](JournalState& s) { s.experiment.trials[1].Resp = -2; }},
      {"RT -5000", [](JournalState& s) { s.experiment.trials[0].RT = -5000; }},
      {"Error 2", [](JournalState& s) { s.experiment.trials[2].Error = 2; }},
      {"TgtSide 5", [](JournalState& s) { s.experiment.trials[0].TgtSide = 5; }},
      {"TrType 2", [](JournalState& s) { s.experiment.trials[3].TrType = 2; }},
      {"TrNo 0", [](JournalState& s) { s.experiment.trials[3].TrNo = 0; }},
      {"TrNo beyond its list", [](JournalState& s) { s.experiment.trials[3].TrNo = 17; }},
      {"LStim 3", [](JournalState& s) { s.experiment.trials[4].LStim = 3; }},
      {"RStim as LStim", [](JournalState& s) { s.experiment.trials[4].RStim = s.experiment.trials[4].LStim; }},
      {"a picture not of its pair",
       [](JournalState& s) { std::swap(s.experiment.trials[5].LFile, s.experiment.trials[6].LFile); }},
      {"trial numbers out of order",
       [](JournalState& s) { std::swap(s.experiment.trials[0].Trial, s.experiment.trials[1].Trial); }},
      {"picture_ms -5", [](JournalState& s) { s.experiment.study.intervals.pictureMs = -5; }},
      {"blank_ms 10001", [](JournalState& s) { s.experiment.study.intervals.blankMs = 10001; }},
      {"a stamp of -7", [](JournalState& s) { s.experiment.timings[0].PicOnset = -7; }},
      {"LateFrames -2", [](JournalState& s) { s.experiment.timings[0].LateFrames = -2; }},
      {"AimedPicFrames 0", [](JournalState& s) { s.experiment.timings[0].AimedPicFrames = 0; }},
      {"a refresh of NaN", [](JournalState& s) { s.experiment.display.RefreshMs = std::nan(""); }},
      {"empty categories over critical pairs",
       [](JournalState& s) { s.experiment.study.catalogue.criticalCategories = {}; }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JournalState state = Journal("K33", 3);
    c.craft(state);
    const std::string bytes = JournalFile(state);
    ASSERT_TRUE(ReadJournal(bytes).has_value()) << "a journal the reader takes, with its checksum right";
    WriteBytes(kJournalFileName, bytes);
    m_told.clear();
    EXPECT_TRUE(Recover());
    EXPECT_EQ(ReadBytes("Brenzil-journal-damaged-" + std::to_string(++number) + ".bin"), bytes);
    ASSERT_EQ(m_told.size(), 1u);
    EXPECT_TRUE(LastTold().find("このプログラムが書くことのない数値") != std::string::npos ||
                LastTold().find(kNotWritable) != std::string::npos)
        << LastTold();
    EXPECT_FALSE(fs::exists("K33.csv"));
  }
  // The journal the program writes passes.
  WriteBytes(kJournalFileName, JournalFile(Journal("K33", 3)));
  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K33.csv").size(), 81u);
}

// A kill in the middle of a journal's replacement leaves its temporary
// file beside it: the next start removes it, and only it.
TEST_F(RecoveryTest, AKillDuringAJournalsReplacementLeavesNoTemporaryForEver) {
  WriteBytes(kJournalFileName, JournalFile(Journal("K34", 2)));
  WriteBytes(std::string(kJournalFileName) + ".4242.tmp", "a copy cut short by a kill");
  WriteBytes(std::string(kJournalFileName) + ".notes.tmp", "someone else's");
  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K34.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(std::string(kJournalFileName) + ".4242.tmp"));
  EXPECT_TRUE(fs::exists(std::string(kJournalFileName) + ".notes.tmp"));
}

// The recovery box tells the trials answered from the one escape ended.
TEST_F(RecoveryTest, TheRecoveryBoxTellsAnsweredTrialsAndAnEscapeApart) {
  JournalState state = Journal("K32", 4);
  std::tie(state.experiment.trials[3].Resp, state.experiment.trials[3].RT, state.experiment.trials[3].Error) =
      std::tuple(-1, 0, 0);
  WriteBytes(kJournalFileName, JournalFile(state));
  EXPECT_TRUE(Recover());
  ASSERT_EQ(m_told.size(), 1u);
  EXPECT_NE(LastTold().find("答えた試行: 3 / 80"), std::string::npos) << LastTold();
  EXPECT_NE(LastTold().find("Esc で止めた試行: 1"), std::string::npos) << LastTold();
}

// While another program holds the folder, a second one started there
// recovers nothing and starts nothing, and says so; once the first has
// ended (or was killed: the system frees its lock), it recovers as usual.
TEST_F(RecoveryTest, ASecondProgramInTheFolderChangesNothingWhileTheFirstRuns) {
  const std::string live = JournalFile(Journal("K24", 3));
  WriteBytes(kJournalFileName, live);
  platform::FolderLock first;
  ASSERT_EQ(first.Take(m_folder.Path().string()), platform::FolderLock::Result::Held);
  const std::string anotherProgram = "別の Brenzil が実行中です:\n" + m_folder.Path().string() + "\n";

  // Removing a file frees nothing: the lock is the folder's own.
  fs::remove("Brenzil.lock");
  BrenzilApp second;
  ASSERT_TRUE(second.Start());
  ASSERT_EQ(m_boxes.Texts().size(), 1u) << "start-up";
  EXPECT_NE(LastBox().find(anotherProgram), std::string::npos) << LastBox();
  AnswerSetUp("K25");
  Start();
  EXPECT_EQ(m_boxes.Texts().size(), 2u) << "Start";
  EXPECT_NE(LastBox().find(anotherProgram), std::string::npos) << LastBox();
  EXPECT_EQ(m_setUpDialogs, 0);
  EXPECT_EQ(ReadBytes(kJournalFileName), live);
  EXPECT_FALSE(fs::exists("K24.csv"));

  first.Release();
  AnswerSetUp("K25", false);
  Start();
  EXPECT_EQ(ResultLines("K24.csv").size(), 81u);
  EXPECT_EQ(m_setUpDialogs, 1);
  EXPECT_FALSE(fs::exists(kJournalFileName));
  second.m_mainWnd->PostClose();
  EXPECT_EQ(second.Run(), 0);
  second.Finish();
}

// While the first program's experiment window is up, a second one started
// in the folder opens no window and shows no box: it says why on standard
// error and ends with 1, leaving the settings to the first.
TEST_F(RecoveryTest, ASecondProgramWhileTheFirstRunsTrialsShowsNothing) {
  platform::FolderLock first;
  ASSERT_EQ(first.Take(m_folder.Path().string()), platform::FolderLock::Result::Held);
  ASSERT_TRUE(first.MarkBusy(true));
  WriteBytes("Vorlith.ini", "subject = K40\r\n");

  BrenzilApp second;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(second.Start());
  EXPECT_EQ(second.Finish(), 1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("実験の試行を実行中"), std::string::npos) << said;
  EXPECT_NE(said.find(m_folder.Path().string()), std::string::npos) << said;
  EXPECT_EQ(second.m_mainWnd, nullptr) << "no window";
  EXPECT_TRUE(m_boxes.Texts().empty());
  EXPECT_EQ(ReadBytes("Vorlith.ini"), "subject = K40\r\n");

  first.MarkBusy(false);
  EXPECT_FALSE(platform::FolderLock::BusyElsewhere(m_folder.Path().string())) << "idle: the box as before";
}

// While an experiment's window is up, a program started in any other
// folder of the same display, the display check too, opens no window: it
// says why on standard error and ends with 1. The display is the Wayland
// one when WAYLAND_DISPLAY names one.
TEST_F(RecoveryTest, NoWindowOverAnExperimentFromAnyFolder) {
  for (const char* wayland : {"", "wayland-brenzil-test"}) {
    SCOPED_TRACE(*wayland ? "on Wayland" : "on X11");
    if (*wayland) ::setenv("WAYLAND_DISPLAY", wayland, 1);
    AnswerSetUp("K43");
    bool checked = false;
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}, [&checked, wayland] {
                          TempWorkingDir otherFolder;
                          for (const bool displayCheck : {false, true}) {
                            BrenzilApp second;
                            second.m_checkDisplayOnly = displayCheck;
                            ::testing::internal::CaptureStderr();
                            EXPECT_FALSE(second.Start());
                            EXPECT_EQ(second.Finish(), 1);
                            const std::string said = ::testing::internal::GetCapturedStderr();
                            EXPECT_NE(said.find("実験の試行を実行中"), std::string::npos) << said;
                            if (*wayland) {
                              EXPECT_NE(said.find(wayland), std::string::npos) << said;
                            }
                            EXPECT_EQ(second.m_mainWnd, nullptr) << "no window";
                          }
                          checked = true;
                        }}});
    Start();
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_TRUE(checked);
    EXPECT_FALSE(DisplayBusyElsewhere()) << "the mark stayed after the experiment";
  }
}

// A small filesystem of its own (tmpfs) as the study folder, made the
// current one while it lives: it can be filled up and turned read-only in
// the middle of an experiment. Needs the right to mount (root); where that
// is missing, Mounted() is false and the test is skipped.
class SmallDisk {
 public:
  SmallDisk() : m_previous(fs::current_path()), m_path(fs::current_path() / "small") {
    fs::create_directory(m_path);
    m_mounted = ::mount("brenzil-small", m_path.c_str(), "tmpfs", 0, "size=512k") == 0;
    if (m_mounted) fs::current_path(m_path);
  }
  ~SmallDisk() {
    fs::current_path(m_previous);
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return m_mounted; }
  // Takes every free byte, as another program writing a large file would.
  void Fill() {
    std::FILE* filler = std::fopen((m_path / "filler").c_str(), "wb");
    const std::string block(4096, 'x');
    while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    if (filler != nullptr) std::fclose(filler);
  }
  void Free() { fs::remove(m_path / "filler"); }
  bool ReadOnly(bool readOnly) {
    return ::mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=512k") == 0;
  }

 private:
  fs::path m_previous;
  fs::path m_path;
  bool m_mounted = false;
};

#define SKIP_WITHOUT(disk) \
  if (!(disk).Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root): the small-disk case is not run"

// The Resp, RT and Error of every data line of a results file.
std::vector<std::string> AnswersIn(const std::string& file) {
  std::vector<std::string> answers;
  const std::vector<std::string> lines = ResultLines(file);
  for (std::size_t i = 1; i < lines.size(); ++i) answers.push_back(Answer(lines[i]));
  return answers;
}

// The study folder fills up, or turns read-only, in the middle of an
// experiment: the journal goes on in the user's state folder, the box at
// the end counts the trials that journal holds, and the next start writes
// them all, once.
TEST_F(RecoveryTest, AFolderThatStopsTakingTheJournalSendsItToTheStateFolderRecoveredOnce) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    SmallDisk disk;
    SKIP_WITHOUT(disk);
    const std::string subject = readOnly ? "K41" : "K40";
    // A full disk still takes the overwrites of a journal's slots, whose
    // blocks it holds: it refuses the journal when the experiment's first
    // trial makes it. A read-only one refuses them all, and the older copy
    // cannot be removed.
    JournalState state = Journal(subject, readOnly ? 2 : 0);
    if (readOnly) {
      ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
      ASSERT_TRUE(disk.ReadOnly(true));
    } else {
      disk.Fill();
    }
    for (const int finished : {3, 4}) {
      state.experiment.finished = finished;
      ASSERT_EQ(WriteJournalFile(state), JournalPlace::StateFolder);
    }
    const std::string stateJournal = JournalPath(JournalPlace::StateFolder);
    EXPECT_TRUE(fs::exists(stateJournal));
    m_told.clear();
    EXPECT_TRUE(Save(state).kept);
    EXPECT_NE(LastTold().find("答えた試行 4 / 80"), std::string::npos) << LastTold();
    EXPECT_NE(LastTold().find(stateJournal), std::string::npos) << LastTold();

    // A start in another folder leaves it alone and names it with its folder.
    {
      TempWorkingDir elsewhere;
      m_told.clear();
      EXPECT_TRUE(Recover());
      Keep(JournalsOfOtherFolders());
      ASSERT_EQ(m_told.size(), 1u);
      EXPECT_NE(LastTold().find(stateJournal), std::string::npos) << LastTold();
      EXPECT_NE(LastTold().find((m_folder.Path() / "small").string()), std::string::npos) << LastTold();
      EXPECT_FALSE(fs::exists(subject + ".csv"));
    }
    EXPECT_TRUE(fs::exists(stateJournal));

    // The program ends; the disk is put right; the next start.
    if (readOnly) {
      ASSERT_TRUE(disk.ReadOnly(false));
    }
    disk.Free();
    EXPECT_TRUE(Recover());
    const std::vector<std::string> answers = AnswersIn(subject + ".csv");
    ASSERT_EQ(answers.size(), 80u);
    for (std::size_t p = 0; p < 4; ++p) {
      const TrialRecord& r = state.experiment.trials[p];
      EXPECT_EQ(answers[p], std::to_string(r.Resp) + "," + std::to_string(r.RT) + "," + std::to_string(r.Error));
    }
    EXPECT_EQ(std::count(answers.begin(), answers.end(), "-1,0,0"), 76) << "trials 1 to 4 answered, once";
    EXPECT_FALSE(fs::exists(kJournalFileName));
    EXPECT_FALSE(fs::exists(stateJournal));
    EXPECT_TRUE(Recover());
    EXPECT_EQ(ResultLines(subject + ".csv").size(), 81u) << "recovered a second time";
  }
}

// Neither the folder nor the state folder takes a write: the box claims
// nothing for the older journal on the disk, offers to write again, and
// the answers wait in memory until a write takes them.
TEST_F(RecoveryTest, LinesThatNoJournalTakesStayInMemoryUntilWritten) {
  JournalState state = Journal("K42", 2);
  ASSERT_EQ(WriteJournalFile(state), JournalPlace::Folder);
  {
    DiskFull full;
    state.experiment.finished = 4;
    EXPECT_EQ(WriteJournalFile(state), JournalPlace::Nowhere);
    m_told.clear();
    const SavedExperiment saved = Save(state);
    EXPECT_FALSE(saved.kept);
    EXPECT_TRUE(saved.unsaved);
    EXPECT_TRUE(LinesUnsaved());
    for (const std::string& box : m_told) {
      EXPECT_EQ(box.find(kKeptInJournal), std::string::npos) << "claims the older journal keeps 4 trials: " << box;
    }
    EXPECT_NE(LastTold().find("答えはこのプログラムのメモリにあります"), std::string::npos) << LastTold();
    EXPECT_FALSE(Recover()) << "still nowhere to write";
  }
  EXPECT_TRUE(Recover());
  EXPECT_FALSE(LinesUnsaved());
  EXPECT_EQ(AnswersIn("K42.csv").size(), 80u);
  EXPECT_FALSE(fs::exists(kJournalFileName)) << "the older journal would give a second copy at the next start";
}

// Sets or clears the file's immutable flag (chattr +i), which only root may
// do and only some filesystems keep. False where it cannot be set.
bool SetImmutable(const std::string& path, bool immutable) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

// A journal that can be neither rewritten nor removed once its lines are
// written: the experimenter is told, and the next start writes no second
// copy; once it can go, it goes, with the note that stood in for it.
TEST_F(RecoveryTest, AJournalThatCannotBeRemovedGivesNoSecondCopy) {
  WriteBytes(kJournalFileName, JournalFile(Journal("K44", 3)));
  if (!SetImmutable(kJournalFileName, true)) GTEST_SKIP() << "the immutable flag cannot be set here (needs root)";
  const auto toldItStays = [this] {
    for (const std::string& box : m_told) {
      if (box.find("ジャーナルを削除できませんでした") != std::string::npos &&
          box.find(JournalPath(JournalPlace::StateFolder)) != std::string::npos) {
        return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K44.csv").size(), 81u);
  EXPECT_TRUE(toldItStays());

  // The next start.
  m_told.clear();
  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K44.csv").size(), 81u) << "a second copy of the experiment";
  EXPECT_TRUE(toldItStays());

  ASSERT_TRUE(SetImmutable(kJournalFileName, false));
  EXPECT_TRUE(Recover());
  EXPECT_EQ(ResultLines("K44.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(kJournalFileName));
  EXPECT_FALSE(fs::exists(JournalPath(JournalPlace::StateFolder)));
}

}  // namespace
