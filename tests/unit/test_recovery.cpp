// The journal through whole experiments and start-ups: a crash between any
// two trials loses no finished trial, a damaged journal is kept and
// reported, and results with nowhere to go wait in the journal until a
// start can write them. A crash is the journal as the disk held it at that
// moment, put into a fresh folder where the start-up recovery finds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "experiment/csv_append.h"
#include "experiment/journal.h"
#include "experiment/journal_file.h"
#include "experiment/recovery.h"
#include "experiment/timing_log.h"
#include "experiment/trial_list.h"
#include "experiment_fixture.h"
#include "local_time.h"
#include "platform/calendar.h"
#include "scripted_participant.h"
#include "testing/hooks.h"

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
    state.Subject = subject;
    state.ResultsBase = subject;
    state.Time = kStart + 60 * finished;
    state.Finished = finished;
    RandomGenerator generator;
    generator.Seed(3);
    BuildTrialTable(g_catalogue, generator, state.Trials);
    for (std::size_t p = 0; p < kTrialCount; ++p) {
      state.Trials[p].Resp = static_cast<std::int32_t>(p % 2);
      state.Trials[p].RT = static_cast<std::int32_t>(300 + p);
      state.Trials[p].Error = state.Trials[p].Resp != state.Trials[p].TgtSide ? 1 : 0;
      state.Timings[p].FixOnset = 1'000'000'000 * static_cast<std::int64_t>(p + 1);
    }
    return state;
  }

  static std::string JournalFile(const JournalState& state) { return NewJournalFile(state, SlotSizeFor(state)); }

  std::string LastBox() const { return m_boxes.Texts().empty() ? "" : m_boxes.Texts().back(); }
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
      {Phase::Fixation, 0, {KeyDown(VK_SPACE)}, atFixation},
      {Phase::Probe, 3040, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {scripted::kLeftDown}, atFixation},
      {Phase::Probe, 3080, {scripted::kRightDown}},
      {Phase::Fixation, 0, {KeyDown(VK_SPACE)}, atFixation},
      {Phase::Probe, 3120, {scripted::kRightDown}},
      {Phase::Fixation, 0, {KeyDown(VK_SPACE)}, atFixation},
      {Phase::Probe, 3160, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {KeyDown(VK_SPACE)}, atFixation},
      {Phase::Probe, 3000, {KeyDown(VK_ESCAPE)}},
  });
  Start();
  ASSERT_TRUE(child.scriptDone());
  EXPECT_FALSE(fs::exists(kJournalFileName)) << "the journal stayed after the files were written";
  // The escape at trial 5 wrote this file: the oracle of every crash.
  const std::string escaped = ReadBytes("K10.csv");
  ASSERT_EQ(ResultLines("K10.csv").size(), 81u);
  const TrialTable trials = g_trials;
  const TimingTable timings = g_timings;

  ASSERT_EQ(journals.size(), 5u);
  for (int finished = 0; finished < 5; ++finished) {
    SCOPED_TRACE("killed after " + std::to_string(finished) + " finished trials");
    const std::optional<JournalState> journal = ReadJournal(journals[static_cast<std::size_t>(finished)]);
    ASSERT_TRUE(journal.has_value());
    EXPECT_EQ(journal->Finished, finished);

    TempWorkingDir restart;
    WriteBytes(kJournalFileName, journals[static_cast<std::size_t>(finished)]);
    m_boxes.Clear();
    EXPECT_TRUE(RecoverJournal());
    EXPECT_EQ(ReadBytes("K10.csv"), CutShort(escaped, finished, DatedAfter(5), DatedAfter(finished)));
    TrialTable ran = trials;
    TimingTable stamped = timings;
    for (std::size_t p = static_cast<std::size_t>(finished); p < kTrialCount; ++p) {
      std::tie(ran[p].Resp, ran[p].RT, ran[p].Error) = std::tuple(-1, 0, 0);
      stamped[p] = TrialTiming{};
    }
    const std::string timing = ReadBytes("K10-timing.csv");
    EXPECT_EQ(timing.substr(timing.find("\r\n") + 2), WithCrLf(TimingLines("K10", WritingTimeOf(kStart + 60 * finished),
                                                                           ran, stamped, g_displayTiming, {7, 1})));
    EXPECT_FALSE(fs::exists(kJournalFileName));
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(LastBox().find("K10"), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find(std::to_string(finished) + " / 80"), std::string::npos) << LastBox();
    EXPECT_NE(LastBox().find((restart.Path() / "K10.csv").string()), std::string::npos) << LastBox();
  }
}

TEST_F(RecoveryTest, RecoveredLinesGoToTheDatedFileWhenTheResultsFileCannotBeOpened) {
  WriteBytes(kJournalFileName, JournalFile(Journal("K11", 3)));
  fs::create_directory("K11.csv");
  EXPECT_TRUE(RecoverJournal());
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
  EXPECT_NE(LastBox().find((m_folder.Path() / dated).string()), std::string::npos) << LastBox();
  EXPECT_NE(LastBox().find("3 / 80"), std::string::npos) << LastBox();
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
    m_boxes.Clear();
    EXPECT_TRUE(RecoverJournal()) << "a journal kept aside is out of the next experiment's way";
    EXPECT_FALSE(fs::exists(kJournalFileName));
    EXPECT_EQ(ReadBytes(kept), c.bytes);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    EXPECT_NE(LastBox().find((m_folder.Path() / kept).string()), std::string::npos) << LastBox();
  }
  EXPECT_FALSE(fs::exists("K12.csv"));
}

TEST_F(RecoveryTest, ResultsWithNowhereToGoStayInTheJournalAndAreWrittenAtTheNextStart) {
  BlockFiles("K13", kStart);
  BlockFiles("K13-timing", kStart);
  AnswerSetUp("K13");
  Participant child({{Phase::Fixation, 0, {KeyDown(VK_SPACE)}},
                     {Phase::Probe, 3040, {scripted::kLeftDown}},
                     {Phase::Fixation, 0, {KeyDown(VK_SPACE)}},
                     {Phase::Probe, 3080, {scripted::kRightDown}},
                     {Phase::Fixation, 0, {KeyDown(VK_ESCAPE)}}});
  Start();
  ExpectBackAtTheMainFrame();
  const std::optional<JournalState> journal = ReadJournal(ReadBytes(kJournalFileName));
  ASSERT_TRUE(journal.has_value()) << "the lines are gone";
  EXPECT_EQ(journal->Finished, 3);
  EXPECT_TRUE(journal->ResultsOwed && journal->TimingOwed);
  EXPECT_NE(LastBox().find(kKeptInJournal), std::string::npos) << LastBox();
  EXPECT_NE(LastBox().find((m_folder.Path() / kJournalFileName).string()), std::string::npos) << LastBox();
  const TrialTable answered = g_trials;

  UnblockFiles("K13", kStart);
  UnblockFiles("K13-timing", kStart);
  EXPECT_TRUE(RecoverJournal());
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
    Participant child({{Phase::Fixation, 0, {KeyDown(VK_ESCAPE)}}});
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
  Participant child({{Phase::Fixation, 0, {KeyDown(VK_ESCAPE)}}});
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
    EXPECT_FALSE(RecoverJournal());
    EXPECT_NE(LastBox().find(kKeptInJournal), std::string::npos) << LastBox();
    Start();
  }
  EXPECT_EQ(m_setUpDialogs, 0) << "a new experiment would have overwritten the journal";
  EXPECT_EQ(ReadBytes(kJournalFileName), bytes);
  EXPECT_FALSE(fs::exists("K17.csv"));

  EXPECT_TRUE(RecoverJournal());
  EXPECT_EQ(ResultLines("K17.csv").size(), 81u);
  EXPECT_FALSE(fs::exists(kJournalFileName));
}

}  // namespace
