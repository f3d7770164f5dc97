// A pilot: the whole experiment run by the stand-in participant on a fast
// clock, its lines in "<subject>-pilot.csv" and its timing log beside it,
// the subject's own file untouched, the trigger box hearing every onset;
// escape still stops it; a pilot's journal recovered into the pilot's file;
// the mark shown only where the letter-box has room for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "display/display_window.h"
#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/files/journal_file.h"
#include "experiment/session/experiment_journal.h"
#include "experiment_fixture.h"
#include "platform/application.h"
#include "platform/window/input_seams.h"
#include "pseudo_terminal.h"
#include "scripted_participant.h"

namespace {

using scripted::Participant;
using scripted::Phase;

constexpr char kUntouched[] = "Subject,Date,Time\r\nK01,a line of a real session\r\n";

class PilotTest : public ExperimentFixture {
 protected:
  void Pilot() { m_frame.Command(ID_EXPERIMENT_PILOT); }
  void TearDown() override {
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
};

// Resp, RT and Error of a data line.
struct Answered {
  int resp, rt, error;
};
Answered AnswerOf(const std::string& line) {
  Answered a{};
  std::sscanf(Answer(line).c_str(), "%d,%d,%d", &a.resp, &a.rt, &a.error);
  return a;
}

TEST_F(PilotTest, RunsAllEightyTrialsIntoThePilotFileAndLeavesTheSubjectsFileAlone) {
  PseudoTerminal box;
  ASSERT_TRUE(box.Ready());
  g_settings.SetString("trigger_port", box.Device());
  g_settings.SetString("trigger_pulse_ms", "1");
  WriteBytes("K01.csv", kUntouched);
  AnswerSetUp("K01");
  RandomGenerator afterSetUp = g_random;
  for (int draw = 0; draw < 2 * kTrialCount; ++draw) afterSetUp.Draw();

  Pilot();

  EXPECT_EQ(ReadBytes("K01.csv"), kUntouched) << "a pilot wrote into the subject's file";
  EXPECT_FALSE(std::filesystem::exists("K01-timing.csv"));
  const std::vector<std::string> lines = ResultLines("K01-pilot.csv");
  ASSERT_EQ(lines.size(), 81u);
  int errors = 0;
  for (std::size_t row = 1; row <= 80; ++row) {
    const Answered a = AnswerOf(lines[row]);
    const TrialRecord& r = m_frame.LastExperiment().trials[row - 1];
    EXPECT_TRUE(a.resp == 0 || a.resp == 1) << lines[row];
    // Only a lower bound: on the fast clock the markers' real 20 ms are a
    // thousand ticks.
    EXPECT_GE(a.rt, 300) << "faster than any child: " << lines[row];
    EXPECT_EQ(a.error, a.resp != r.TgtSide ? 1 : 0) << lines[row];
    errors += a.error;
  }
  EXPECT_LT(errors, 40) << "the stand-in should answer mostly correctly";
  EXPECT_EQ(ResultLines("K01-pilot-timing.csv").size(), 81u);
  std::vector<int> expected;
  for (int trial = 0; trial < kTrialCount; ++trial) expected.insert(expected.end(), {83, 0, 69, 0});
  EXPECT_EQ(box.Bytes(), expected) << "the trigger box hears every onset";
  EXPECT_EQ(g_random.Draw(), afterSetUp.Draw()) << "the pilot drew from the trial order's generator";
  ExpectBackAtTheMainFrame();
}

TEST_F(PilotTest, EscapeStopsAPilotAsItStopsASession) {
  AnswerSetUp("K02");
  // The stand-in answers the first two trials; the experimenter presses
  // escape at the third fixation, before the stand-in's pause is over.
  int fixations = 0;
  const auto escapeAtTheThird = [this, &fixations] {
    if (++fixations == 3) platform::testing::PostKey(m_frame.ExperimentScreen(), platform::key::Escape);
  };
  Participant experimenter({{Phase::Fixation, 0, {}, escapeAtTheThird}}, /*everyTrial=*/true);
  Pilot();
  const std::vector<std::string> lines = ResultLines("K02-pilot.csv");
  ASSERT_EQ(lines.size(), 81u);
  for (std::size_t row : {1u, 2u}) EXPECT_NE(AnswerOf(lines[row]).resp, -1) << lines[row];
  for (std::size_t row = 3; row <= 80; ++row) EXPECT_EQ(Answer(lines[row]), "-1,0,0") << "row " << row;
  EXPECT_FALSE(std::filesystem::exists("K02.csv"));
  // The status line names the run a pilot, and its files.
  EXPECT_EQ(m_frame.StatusLine(),
            "K02（パイロット）: 試行 3（全 80 試行）で Esc により中止、回答 2 — K02-pilot.csv, K02-pilot-timing.csv");
  ExpectBackAtTheMainFrame();
}

TEST_F(PilotTest, APilotsJournalIsRecoveredIntoThePilotFile) {
  WriteBytes("K03.csv", kUntouched);
  RandomGenerator generator;
  TrialTable trials;
  BuildTrialTable(g_catalogue, generator, trials);
  RunningExperiment experiment("K03", /*pilot=*/true, {}, {}, trials);
  ASSERT_TRUE(JournalFolderWritable(experiment));
  BeginJournal(experiment);
  JournalFinishedTrials(experiment, 2);  // and then the program ended
  ASSERT_TRUE(SettleJournalLeftBehind());
  EXPECT_EQ(ResultLines("K03-pilot.csv").size(), 81u);
  EXPECT_EQ(ResultLines("K03-pilot-timing.csv").size(), 81u);
  EXPECT_EQ(ReadBytes("K03.csv"), kUntouched);
  EXPECT_FALSE(std::filesystem::exists("K03-timing.csv"));
}

struct MarkCase {
  int width, height;
  bool shown;
};

class PilotMark : public ::testing::TestWithParam<MarkCase> {};

TEST_P(PilotMark, StandsInTheBarsOnlyWhereTheyHaveRoom) {
  const MarkCase& c = GetParam();
  DisplayWindow window;
  ASSERT_TRUE(window.CreateSurface(platform::WindowClass(), "mark", platform::Rect{0, 0, c.width, c.height}, nullptr,
                                   platform::Visibility::Hidden));
  ASSERT_TRUE(window.InitDisplay());
  window.SetCornerMark("PILOT");
  EXPECT_EQ(window.CornerMarkShown(), c.shown);
  EXPECT_TRUE(window.PresentCanvas());
  window.Destroy();
  EXPECT_FALSE(window.CornerMarkShown()) << "the mark outlived its display";
}

INSTANTIATE_TEST_SUITE_P(Screens, PilotMark,
                         ::testing::Values(MarkCase{1920, 1080, true},   // bars left and right
                                           MarkCase{1280, 1200, true},   // bars above and below
                                           MarkCase{1280, 1024, false},  // the canvas's own shape: no bars
                                           MarkCase{1320, 1024, false})  // bars too narrow
);

}  // namespace
