// Whole experiments through the Start command: set-up, the experiment
// window, the trials acted by a scripted participant on a fast clock, the
// results file, and the way back to the main frame.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "experiment/design/trial_list.h"
#include "experiment/design/trial_record.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/timing_log.h"
#include "experiment/session/experiment_driver.h"
#include "experiment_fixture.h"
#include "platform/cp932.h"
#include "platform/gfx_device.h"
#include "platform/translation.h"
#include "platform/window/keys_seams.h"
#include "scripted_participant.h"
#include "time/trial_clock.h"

namespace {

using namespace std::chrono_literals;
using scripted::Act;
using scripted::KeyDown;
using scripted::Participant;
using scripted::Phase;
namespace pt = platform::testing;

// The offscreen raster device only hands its frames over: the start box
// says so before its own text.
constexpr char kStartBoxText[] =
    "注意：画面の表示時刻（オンセット）は確認されていません。このグラフィックス装置は、画面に表示された時刻を知らせませ"
    "ん。"
    "\n\nキーを押すと始まります。";

using ExperimentDriverTest = ExperimentFixture;

// The line up to (not including) its `count`th comma.
std::string FirstColumns(const std::string& line, int count) {
  std::size_t end = 0;
  for (int column = 0; column < count && end != std::string::npos; ++column) end = line.find(',', end + (column > 0));
  return line.substr(0, end);
}

TEST_F(ExperimentDriverTest, CancelledSetUpOpensNothingAndWritesNothing) {
  AnswerSetUp("K01", false);
  RandomGenerator before = g_random;
  Start();
  EXPECT_EQ(m_setUpDialogs, 1);
  EXPECT_TRUE(m_boxes.Texts().empty()) << "no start message after a cancel";
  EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K01.csv"));
  EXPECT_FALSE(std::filesystem::exists("SBJ0000.csv"));
  EXPECT_EQ(g_random.Draw(), before.Draw()) << "a cancel draws nothing";
}

TEST_F(ExperimentDriverTest, MissingOrBrokenPicturesAreNamedBeforeAnythingElse) {
  const std::string missing = PicturePath(g_catalogue.AnimalNames[3]);
  const std::string broken = PicturePath(g_catalogue.ShoeNames[0]);
  std::filesystem::remove(missing);
  WriteBytes(broken, "\xFF\xD8 not a picture");
  AnswerSetUp("K01");
  Start();
  EXPECT_EQ(m_setUpDialogs, 0) << "no set-up before the pictures are all there";
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find(missing), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_NE(m_boxes.Texts()[0].find(broken), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K01.csv"));
}

// A picture that breaks during the session shows as a black stand-in and the
// experiment goes on; its results line looks like any other, so once the
// results are written one message names each trial and picture concerned.
TEST_F(ExperimentDriverTest, PicturesThatBreakDuringTheSessionAreListedAfterIt) {
  AnswerSetUp("K07");
  std::string broken;
  const auto breakAPictureOfTrialTwo = [this, &broken] {
    broken = m_frame.LastExperiment().trials[1].RFile;
    std::filesystem::remove(PicturePath(broken));
  };
  Participant child({
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, breakAPictureOfTrialTwo},
      {Phase::Probe, 3100, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
      {Phase::Probe, 3000, {KeyDown(platform::key::Escape)}},
  });
  Start();
  EXPECT_EQ(ResultLines("K07.csv").size(), 81u);
  EXPECT_EQ(m_frame.LastExperiment().trials[0].Resp, 0) << "the experiment went on as usual";
  ASSERT_EQ(m_boxes.Texts().size(), 2u);
  EXPECT_EQ(m_boxes.Texts()[0], kStartBoxText);
  const std::string& report = m_boxes.Texts()[1];
  const std::size_t list = report.find("\n\n");
  ASSERT_NE(list, std::string::npos) << report;
  EXPECT_EQ(report.substr(list + 2),
            "試行 " + std::to_string(m_frame.LastExperiment().trials[1].Trial) + "：" + PictureDisplayPath(broken));
  ExpectBackAtTheMainFrame();
}

TEST_F(ExperimentDriverTest, EscapeAtTheFirstFixationStillWritesAllEightyRows) {
  AnswerSetUp("K01");
  Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
  Start();
  ASSERT_EQ(m_boxes.Texts(), std::vector<std::string>{kStartBoxText});
  const std::vector<std::string> lines = ResultLines("K01.csv");
  ASSERT_EQ(lines.size(), 81u);
  for (std::size_t row = 1; row <= 80; ++row) EXPECT_EQ(Answer(lines[row]), "-1,0,0") << "row " << row;
  ExpectBackAtTheMainFrame();
  EXPECT_EQ(m_frame.ExperimentScreen().m_textures.Count(), 0) << "the display was not released";
}

TEST_F(ExperimentDriverTest, EscapeInTheThirdResponseWaitKeepsTheFirstTwoAnswers) {
  AnswerSetUp("K02");
  const auto tableAtFixation = [this] {
    EXPECT_EQ(m_frame.ExperimentScreen().m_textures.Count(), 6) << "leftovers of a trial";
  };
  Participant child({
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, tableAtFixation},
      {Phase::Probe, 3100, {scripted::kLeftDown}},
      {Phase::Fixation, 0, {scripted::kLeftDown}, tableAtFixation},
      {Phase::Probe, 3200, {scripted::kRightDown}},
      {Phase::Fixation, 0, {KeyDown(platform::key::Space)}, tableAtFixation},
      {Phase::Probe, 3000, {KeyDown(platform::key::Escape)}},
  });
  Start();
  const std::vector<std::string> lines = ResultLines("K02.csv");
  ASSERT_EQ(lines.size(), 81u);
  EXPECT_EQ(m_frame.LastExperiment().trials[0].Resp, 0);
  EXPECT_EQ(m_frame.LastExperiment().trials[1].Resp, 1);
  for (int row : {1, 2}) {
    const TrialRecord& r = m_frame.LastExperiment().trials[static_cast<std::size_t>(row - 1)];
    EXPECT_GE(r.RT, 100 * row) << "row " << row;
    EXPECT_EQ(r.Error, r.Resp != r.TgtSide ? 1 : 0) << "row " << row;
    EXPECT_EQ(Answer(lines[static_cast<std::size_t>(row)]),
              std::to_string(r.Resp) + "," + std::to_string(r.RT) + "," + std::to_string(r.Error));
  }
  for (std::size_t row = 3; row <= 80; ++row) EXPECT_EQ(Answer(lines[row]), "-1,0,0") << "row " << row;
  ExpectBackAtTheMainFrame();
}

TEST_F(ExperimentDriverTest, AWholeExperimentAnswersEveryTrial) {
  AnswerSetUp("K03");
  Participant child(
      {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {Phase::Probe, 3000, {scripted::kLeftDown}}},
      /*everyTrial=*/true);
  Start();
  const std::vector<std::string> lines = ResultLines("K03.csv");
  ASSERT_EQ(lines.size(), 81u);
  for (std::size_t row = 1; row <= 80; ++row) EXPECT_EQ(Answer(lines[row]).substr(0, 2), "0,") << "row " << row;
  EXPECT_EQ(child.markers().size(), 4u * 80u) << "a key-down and a key-up at each of two onsets per trial";
  // Beside the results, the timing log: a line per trial that joins on the
  // results line's first four columns, every stamp of its first 20 columns
  // present but the two trigger stamps at their end: no trigger port is set.
  // The raster device confirms no frames and counts no refreshes. Last, the
  // order's source: the run's first experiment since a start-up with the
  // seed 7.
  const std::vector<std::string> timing = ResultLines("K03-timing.csv");
  ASSERT_EQ(timing.size(), 81u);
  const std::string laterColumns = timing[0].substr(FirstColumns(timing[0], 20).size());
  EXPECT_EQ(laterColumns, ",OnsetSource,PicFrames,LateFrames,AimedPicFrames,SeedUsed,ExperimentInRun,Stack,Screen")
      << timing[0];
  for (std::size_t row = 1; row <= 80; ++row) {
    const std::string joined = FirstColumns(lines[row], 4) + ",raster,,0,";
    const std::string stamps = FirstColumns(timing[row], 20);
    EXPECT_EQ(stamps.rfind(joined, 0), 0u) << timing[row];
    ASSERT_TRUE(stamps.ends_with(",,")) << "trigger stamps without a port: " << timing[row];
    EXPECT_EQ(stamps.find(",,", joined.size()), stamps.size() - 2) << "an empty stamp: " << timing[row];
    EXPECT_EQ(
        timing[row].substr(stamps.size()).rfind(",handed-over,,,,7,1,\"onsets NOT confirmed: the graphics device", 0),
        0u)
        << timing[row];
  }
  // The pictures' size on this screen, in the Screen cell: the sample cards
  // through the letter-box scale; the offscreen platform has no server to
  // report the screen's millimetres, and no viewing distance is set.
  EXPECT_NE(timing[1].find(",\"screen "), std::string::npos) << timing[1];
  EXPECT_NE(timing[1].find(" px, size unknown; scale "), std::string::npos) << timing[1];
  EXPECT_TRUE(timing[1].ends_with(" px, cm unknown, deg unknown\"")) << timing[1];
  EXPECT_EQ(m_frame.StatusLine(), "K03: 80 試行、回答 80 — K03.csv, K03-timing.csv");
  ExpectBackAtTheMainFrame();
}

// After each experiment the main frame's status line says how it ended,
// and keeps saying it until another experiment has run: a cancelled set-up
// leaves it. A results file that could not be written is said as such,
// with the dated file that took its lines.
TEST_F(ExperimentDriverTest, TheStatusLineSaysHowTheLastExperimentEnded) {
  platform::SetLanguage("en");
  EXPECT_EQ(m_frame.StatusLine(), "");
  AnswerSetUp("K08");
  {
    Participant child({
        {Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
        {Phase::Probe, 3000, {scripted::kLeftDown}},
        {Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
        {Phase::Probe, 3000, {scripted::kRightDown}},
        {Phase::Fixation, 0, {KeyDown(platform::key::Escape)}},
    });
    Start();
  }
  const std::string stopped = "K08: stopped with Esc at trial 3 of 80, 2 answered — K08.csv, K08-timing.csv";
  EXPECT_EQ(m_frame.StatusLine(), stopped);
  AnswerSetUp("K09", false);
  Start();
  EXPECT_EQ(m_frame.StatusLine(), stopped) << "a cancel ran no experiment";

  std::filesystem::create_directory("K10.csv");
  AnswerSetUp("K10");
  {
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
  }
  platform::SetLanguage("ja");
  const std::string line = m_frame.StatusLine();
  const std::string start = "K10: stopped with Esc at trial 1 of 80, 0 answered — K10-";
  const std::string end = ".csv (K10.csv could not be written), K10-timing.csv";
  EXPECT_TRUE(line.starts_with(start) && line.ends_with(end)) << line;
  EXPECT_EQ(line.size(), start.size() + std::string("20261216-101500").size() + end.size()) << line;
  ExpectBackAtTheMainFrame();
}

// A signal that ends the program during the trials is named as the signal,
// not as the escape key.
TEST_F(ExperimentDriverTest, TheStatusLineNamesTheSignalThatStoppedTheTrials) {
  AnswerSetUp("K12");
  {
    const auto endSession = [] { platform::testing::SetSessionEndingForTesting(true, SIGHUP); };
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                       {Phase::Probe, 3100, {scripted::kLeftDown}},
                       {Phase::Fixation, 0, {}, endSession}});
    Start();
  }
  platform::testing::SetSessionEndingForTesting(false);
  EXPECT_EQ(m_frame.StatusLine(), "K12: 試行 2（全 80 試行）で SIGHUP を受けて中止、回答 1 — K12.csv, K12-timing.csv");
  EXPECT_EQ(ResultLines("K12.csv").size(), 81u);
  ExpectBackAtTheMainFrame();
}

// A subject ID typed in Japanese is told as typed, and so are its files; the
// results file's cells hold it in code page 932 ("ソ" is 0x83 0x5C).
TEST_F(ExperimentDriverTest, TheStatusLineTellsAJapaneseSubjectIdAndItsFilesAsTyped) {
  AnswerSetUp("青いソファ");
  {
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
  }
  EXPECT_EQ(m_frame.StatusLine(),
            "青いソファ: 試行 1（全 80 試行）で Esc により中止、回答 0 — 青いソファ.csv, 青いソファ-timing.csv");
  const std::vector<std::string> lines = ResultLines("青いソファ.csv");
  ASSERT_EQ(lines.size(), 81u);
  EXPECT_EQ(lines[1].rfind("\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40,", 0), 0u) << lines[1];
  ExpectBackAtTheMainFrame();
}

// Frames the X server confirms, on a screen a compositing manager owns: the
// start box says the onsets are not confirmed and why, and the timing log
// names the stack and the onsets "composited". Without the compositor the
// same frames are confirmed and the box is as it always was.
TEST_F(ExperimentDriverTest, ACompositorIsNamedInTheStartBoxAndTheTimingLog) {
  pt::UseFakePresentClock(pt::FakePresentClock{16667us});
  for (const bool compositor : {true, false}) {
    SCOPED_TRACE(compositor ? "with a compositor" : "without");
    m_boxes.Clear();
    pt::UseDisplayServerFacts(platform::DisplayServerFacts{
        "The X.Org Foundation", 12101007, false, {"HDMI-1"}, compositor, compositor ? "xcompmgr" : ""});
    const std::string subject = compositor ? "K08" : "K09";
    AnswerSetUp(subject);
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string& box = m_boxes.Texts()[0];
    EXPECT_EQ(box.find("コンポジットマネージャー xcompmgr") != std::string::npos, compositor) << box;
    EXPECT_TRUE(box.ends_with("キーを押すと始まります。")) << box;
    const std::vector<std::string> timing = ResultLines(subject + "-timing.csv");
    ASSERT_EQ(timing.size(), 81u);
    EXPECT_NE(timing[1].find(compositor ? ",composited," : ",present,"), std::string::npos) << timing[1];
    const std::string stack = compositor
                                  ? ",\"Xorg 21.1, compositor xcompmgr; onsets NOT confirmed: the compositing manager "
                                    "xcompmgr shows"
                                  : ",\"Xorg 21.1, no compositor\"";
    EXPECT_NE(timing[1].find(stack), std::string::npos) << timing[1];
  }
  pt::UseDisplayServerFacts(std::nullopt);
  pt::UseFakePresentClock(std::nullopt);
}

// The cell of that column in a timing log's line.
std::string TimingCell(const std::string& line, TimingLogColumn column) {
  std::size_t begin = 0;
  for (int skip = static_cast<int>(column); skip > 0; --skip) begin = line.find(',', begin) + 1;
  return line.substr(begin, line.find(',', begin) - begin);
}

// On a Wayland desktop the start box says where the marker keys go and,
// where they reach no recording program, what to connect; the timing log
// has no key stamps where no key went out. Where the keys go into the
// system's input as typed keys do, the box is as it always was.
TEST_F(ExperimentDriverTest, TheStartBoxAndTheTimingLogSayWhereTheMarkerKeysGo) {
  struct Case {
    KeyRoute route;
    const char* subject;
    const char* note;  // in the box; empty: no note
    bool keyStamps;
  };
  const Case cases[] = {
      {KeyRoute::Nowhere, "W01", "トリガーボックスをつないでください（説明書の「trigger port」を参照）", false},
      {KeyRoute::Xwayland, "W02", "マーカーのキー（S・E）は Xwayland に送られます。", true},
      {KeyRoute::OwnQueue, "W03", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subject);
    m_boxes.Clear();
    pt::UseKeyRoute(c.route);
    AnswerSetUp(c.subject);
    // The participant tells the phases by the marker keys; where none comes,
    // escape waits for the count to pass the picture interval instead.
    const Phase probe = c.keyStamps ? Phase::Probe : Phase::Fixation;
    Participant child(
        {{Phase::Fixation, 0, {KeyDown(platform::key::Space)}}, {probe, 3100, {KeyDown(platform::key::Escape)}}});
    Start();
    pt::UseKeyRoute(std::nullopt);
    ASSERT_EQ(m_boxes.Texts().size(), 1u);
    const std::string& box = m_boxes.Texts()[0];
    const std::string verdict = std::string(kStartBoxText).substr(0, std::string(kStartBoxText).find("\n\n") + 2);
    if (*c.note == '\0') {
      EXPECT_EQ(box, kStartBoxText);
    } else {
      EXPECT_TRUE(box.starts_with(verdict)) << box;
      EXPECT_NE(box.find(c.note), std::string::npos) << box;
      EXPECT_TRUE(box.ends_with("\n\nキーを押すと始まります。")) << box;
    }
    const std::vector<std::string> timing = ResultLines(std::string(c.subject) + "-timing.csv");
    ASSERT_EQ(timing.size(), 81u);
    for (const TimingLogColumn column : {TimingLogColumn::SSent, TimingLogColumn::ESent}) {
      EXPECT_EQ(TimingCell(timing[1], column).empty(), !c.keyStamps)
          << TimingLogColumnName(column) << ": " << timing[1];
    }
    EXPECT_FALSE(TimingCell(timing[1], TimingLogColumn::PicOnset).empty()) << timing[1];
  }
}

TEST_F(ExperimentDriverTest, TwoExperimentsInOneRunEachWriteTheirOwnFile) {
  for (const std::string subject : {"K04", "K05"}) {
    AnswerSetUp(subject);
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                       {Phase::Probe, 3000, {KeyDown(platform::key::Escape)}}});
    Start();
    ExpectBackAtTheMainFrame();
  }
  EXPECT_EQ(ResultLines("K04.csv").size(), 81u);
  EXPECT_EQ(ResultLines("K05.csv").size(), 81u);
  EXPECT_EQ(m_boxes.Texts().size(), 2u) << "one start message per experiment";
}

TEST_F(ExperimentDriverTest, ADisplayThatCannotStartIsReportedAndNothingIsWritten) {
  AnswerSetUp("K06");
  pt::SetUnavailableDeviceKinds(
      {platform::DeviceKind::OpenGl, platform::DeviceKind::Software, platform::DeviceKind::Present});
  Start();
  pt::SetUnavailableDeviceKinds({});
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0], kStartBoxText);
  EXPECT_FALSE(std::filesystem::exists("K06.csv"));
  EXPECT_FALSE(std::filesystem::exists(kJournalFileName)) << "the journal of an experiment that never began stayed";
  ExpectBackAtTheMainFrame();

  // The main frame is ready for another try.
  Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
  Start();
  EXPECT_EQ(ResultLines("K06.csv").size(), 81u);
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
    cells.push_back(line.substr(start, comma - start));
  cells.push_back(line.substr(start));
  return cells;
}

// With the stored seed 0 the order comes from the clock. The timing log
// keeps the seed used and the experiment's place in the run, and these,
// given to start-up seeding and the trial list, draw each experiment's
// order again; a cancelled set-up in between draws nothing and takes no
// place.
TEST_F(ExperimentDriverTest, TheTimingLogsSeedAndPlaceDrawEachExperimentsOrderAgain) {
  constexpr std::int32_t kClockSeed = 0xC0DE;  // the low 16 bits of the start-up's calendar time
  pt::FixCalendarTime(0x6A3BC0DE);
  m_setUp.order.SeedUsed = SeedAtStartUp(g_random, 0);
  pt::FixCalendarTime(std::nullopt);
  for (const bool ok : {true, false, true}) {
    AnswerSetUp("K07", ok);
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
  }
  const std::vector<std::string> results = ResultLines("K07.csv");
  const std::vector<std::string> timing = ResultLines("K07-timing.csv");
  ASSERT_EQ(results.size(), 161u);
  ASSERT_EQ(timing.size(), 161u);
  const std::vector<std::string> header = Cells(timing[0]);
  const auto column = [&header](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t seedAt = column("SeedUsed"), placeAt = column("ExperimentInRun");
  ASSERT_LT(seedAt, header.size());
  ASSERT_LT(placeAt, header.size());
  for (int experiment = 0; experiment < 2; ++experiment) {
    SCOPED_TRACE("experiment " + std::to_string(experiment + 1) + " of the run");
    const std::size_t first = 1 + 80 * static_cast<std::size_t>(experiment);
    const std::vector<std::string> logged = Cells(timing[first]);
    ASSERT_LT(std::max(seedAt, placeAt), logged.size());
    EXPECT_EQ(logged[seedAt], std::to_string(kClockSeed));
    EXPECT_EQ(logged[placeAt], std::to_string(experiment + 1));

    RandomGenerator generator;
    SeedAtStartUp(generator, std::stoi(logged[seedAt]));
    TrialTable order;
    for (int built = 0; built < std::stoi(logged[placeAt]); ++built) BuildTrialTable(g_catalogue, generator, order);
    for (std::size_t p = 0; p < kTrialCount; ++p) {
      const std::vector<std::string> line = Cells(results[first + p]);
      const TrialRecord& r = order[p];
      EXPECT_EQ(std::tie(line[5], line[8], line[9], line[10]),
                std::make_tuple(" " + std::to_string(r.TrNo), platform::Cp932FromUtf8OrAsIs(r.LFile),
                                platform::Cp932FromUtf8OrAsIs(r.RFile), std::to_string(r.TgtSide)))
          << "trial " << p + 1;
    }
  }
}

}  // namespace
