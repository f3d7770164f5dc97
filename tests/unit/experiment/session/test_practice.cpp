// The practice block: its trials drawn from the catalogue's Practice rows or
// else its fillers, from a generator of their own; run before the
// experiment's first trial with a face after each answer; their lines in
// "<subject>-practice.csv" (a pilot's "<subject>-pilot-practice.csv") and
// nowhere else; escape in practice stopping everything; practice_trials
// checked at Start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/settings_store.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/trial_record.h"
#include "experiment/files/journal_file.h"
#include "experiment/files/results_file.h"
#include "experiment/session/experiment_journal.h"
#include "experiment/session/practice_block.h"
#include "experiment/trial/feedback_face.h"
#include "experiment_fixture.h"
#include "local_time.h"
#include "platform/translation.h"
#include "platform/window/input_seams.h"
#include "scripted_participant.h"

namespace {

using scripted::Act;
using scripted::Participant;
using scripted::Phase;

// The offscreen raster device only hands its frames over: the start box
// says so before its own text.
constexpr char kStartBoxText[] =
    "注意：画面の表示時刻（オンセット）は確認されていません。このグラフィックス装置は、画面に表示された時刻を知らせませ"
    "ん。"
    "\n\nキーを押すと始まります。";
constexpr char kRealTrialsBoxText[] = "練習はおしまいです。キーを押すと本番が始まります。";

StudyCatalogue LabCatalogue(bool fillers, bool practice) {
  StudyCatalogue c;
  c.critical = {{"angry 1", "calm 1"}};
  c.criticalCategories = {"threat", "neutral"};
  if (fillers) {
    c.filler = {{"chair 1", "lamp 1"}, {"chair 2", "lamp 2"}};
    c.fillerCategories = {"chair", "lamp"};
  }
  if (practice) {
    c.practice = {{"cup 1", "spoon 1"}};
    c.practiceCategories = {"cup", "spoon"};
  }
  return c;
}

TrialTable Practice(const StudyCatalogue& catalogue, int trials, std::uint32_t seed) {
  RandomGenerator generator;
  generator.Seed(seed);
  return BuildPracticeTable(catalogue, trials, generator);
}

struct DrawCase {
  const char* name;
  StudyCatalogue catalogue;
  int trials;
  std::vector<PicturePair> drawnFrom;  // empty: nothing to draw from, no trials
};

class PracticeDraw : public ::testing::TestWithParam<DrawCase> {};

// Every pair's four trials (probe side × arrangement) come once in each
// run of 4 × pairs trials, shuffled; the last run is cut short.
TEST_P(PracticeDraw, TakesThePracticeRowsOrElseTheFillersInWholeShuffledDesigns) {
  const DrawCase& c = GetParam();
  const TrialTable table = Practice(c.catalogue, c.trials, 11);
  const std::size_t expected = c.drawnFrom.empty() ? 0 : static_cast<std::size_t>(c.trials);
  ASSERT_EQ(table.size(), expected);
  const std::size_t design = 4 * c.drawnFrom.size();
  std::map<std::tuple<std::size_t, int, int, int>, int> seen;  // run, pair, probe side, flagged side
  for (std::size_t p = 0; p < table.size(); ++p) {
    const TrialRecord& r = table[p];
    EXPECT_EQ(std::tie(r.Trial, r.TrType, r.Resp, r.RT, r.Error),
              std::make_tuple(static_cast<int>(p) + 1, kPracticeTrial, -1, 0, 0));
    ASSERT_GE(r.TrNo, 1);
    ASSERT_LE(r.TrNo, static_cast<int>(c.drawnFrom.size()));
    const PicturePair& pair = c.drawnFrom[static_cast<std::size_t>(r.TrNo - 1)];
    EXPECT_EQ(std::tie(r.LFile, r.RFile),
              r.LStim == 1 ? std::tie(pair.flagged, pair.other) : std::tie(pair.other, pair.flagged));
    ++seen[{p / design, r.TrNo, r.TgtSide, r.LStim}];
  }
  for (const auto& [trial, times] : seen) EXPECT_EQ(times, 1) << "a trial twice in one shuffled design";
  EXPECT_EQ(seen.size(), table.size());
}

INSTANTIATE_TEST_SUITE_P(
    Catalogues, PracticeDraw,
    ::testing::Values(
        DrawCase{"BuiltInFillersFour", BuiltInStudyCatalogue(), 4, BuiltInStudyCatalogue().filler},
        DrawCase{"BuiltInFillersForty", BuiltInStudyCatalogue(), 40, BuiltInStudyCatalogue().filler},
        DrawCase{"PracticeRowsBeforeFillers", LabCatalogue(true, true), 6, LabCatalogue(true, true).practice},
        DrawCase{"FillersWithoutPracticeRows", LabCatalogue(true, false), 8, LabCatalogue(true, false).filler},
        DrawCase{"NothingToDrawFrom", LabCatalogue(false, false), 4, {}}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(PracticeSeed, AFixedMixOfTheTypedSeedGivesTheSameOrderAndNeighboursAnother) {
  EXPECT_EQ(PracticeSeed(5), PracticeSeed(5));
  EXPECT_NE(PracticeSeed(5), PracticeSeed(6));
  EXPECT_NE(PracticeSeed(5), 5u) << "the practice generator would repeat a generator seeded with the typed seed";
  const TrialTable a = Practice(BuiltInStudyCatalogue(), 16, PracticeSeed(5));
  const TrialTable b = Practice(BuiltInStudyCatalogue(), 16, PracticeSeed(5));
  for (std::size_t p = 0; p < a.size(); ++p)
    EXPECT_EQ(std::tie(a[p].LFile, a[p].TgtSide), std::tie(b[p].LFile, b[p].TgtSide));
}

// The two faces differ in their mouths, not only in their colours: seen
// as black and not black alone, as a child who does not tell green from
// grey sees them, they are still two faces.
TEST(FeedbackFace, TheTwoFacesDifferInShapeAsWellAsColour) {
  TextureTable textures;
  ASSERT_TRUE(textures.ResetTextures(16, 16));
  const int smiling = CreateFaceTexture(textures, Face::Smiling);
  const int neutral = CreateFaceTexture(textures, Face::Neutral);
  ASSERT_NE(smiling, -1);
  ASSERT_NE(neutral, -1);
  const auto pixel = [&textures](int index, int x, int y) {
    const TextureEntry& entry = *textures.Entry(index);
    return entry.texture.words[static_cast<std::size_t>(y * entry.texture.pitch / 4 + x)] & 0xFFFFFFu;
  };
  EXPECT_EQ(pixel(smiling, kFaceSize / 2, kFaceSize / 2), kSmilingFaceColour);
  EXPECT_EQ(pixel(neutral, kFaceSize / 2, kFaceSize / 2), kNeutralFaceColour);
  int shapeDiffers = 0;
  for (int y = 0; y < kFaceSize; ++y) {
    for (int x = 0; x < kFaceSize; ++x) shapeDiffers += (pixel(smiling, x, y) == 0) != (pixel(neutral, x, y) == 0);
  }
  EXPECT_GT(shapeDiffers, 500) << "the faces differ only in colour";
}

// The canvas's pixel at the centre of the screen, without its top byte.
std::uint32_t CanvasCentre(const ExperimentWindow& window) {
  const TextureEntry* canvas = window.m_textures.Entry(0);
  if (canvas == nullptr) return 0xDEADu;
  const std::int32_t wordsPerRow = canvas->texture.pitch / 4;
  return canvas->texture.words[static_cast<std::size_t>(512 * wordsPerRow + 640)] & 0xFFFFFFu;
}

class PracticeBlock : public ExperimentFixture {
 protected:
  void TearDown() override {
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
  void Pilot() { m_frame.Command(ID_EXPERIMENT_PILOT); }

  // The participant continues every fixation with space until the
  // `escapeAt`th (1-based, counting practice trials), where escape is
  // pressed; answers every probe with the left button; and the colour at
  // the screen's centre just after each answer is kept. The clock stops at
  // the answer and starts again at the first pump after it, where the
  // colour is read: the screen after the answer is still up, however slow
  // the machine.
  std::vector<Act> Script(int escapeAt) {
    return {{Phase::Fixation,
             0,
             {},
             [this, escapeAt] {
               platform::testing::PostKey(m_frame.ExperimentScreen(),
                                          ++m_fixations == escapeAt ? platform::key::Escape : platform::key::Space);
             }},
            {Phase::Probe, 3000, {scripted::kLeftDown}, {}, /*stopClock=*/true},
            {Phase::Blank, 0, {}, [this] { m_afterAnswer.push_back(CanvasCentre(m_frame.ExperimentScreen())); }}};
  }

  int m_fixations = 0;
  std::vector<std::uint32_t> m_afterAnswer;
};

// The TrType cell of each data line of a file.
std::vector<std::string> TypesOf(const std::vector<std::string>& lines) {
  std::vector<std::string> types;
  for (std::size_t row = 1; row < lines.size(); ++row) {
    std::size_t start = 0;
    for (int comma = 0; comma < 4; ++comma) start = lines[row].find(',', start) + 1;
    types.push_back(lines[row].substr(start, lines[row].find(',', start) - start));
  }
  return types;
}

TEST_F(PracticeBlock, RunsItsTrialsIntoItsOwnFileWithAFaceAfterEachAnswerThenTheExperiment) {
  g_settings.SetString("practice_trials", "4");
  AnswerSetUp("K01");
  Participant child(Script(/*escapeAt=*/7), /*everyTrial=*/true);
  Start();

  EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{kStartBoxText, kRealTrialsBoxText}));
  const std::vector<std::string> practice = ResultLines("K01-practice.csv");
  ASSERT_EQ(practice.size(), 5u);
  EXPECT_EQ(practice[0], kResultsHeader);
  EXPECT_EQ(TypesOf(practice), std::vector<std::string>(4, "Practice"));
  for (std::size_t row = 1; row <= 4; ++row) {
    const bool fillers = practice[row].find(" Shoes,Furniture,") != std::string::npos ||
                         practice[row].find(" Furniture,Shoes,") != std::string::npos;
    EXPECT_TRUE(fillers) << "drawn from the built-in fillers: " << practice[row];
    EXPECT_EQ(Answer(practice[row]).substr(0, 2), "0,") << practice[row];
  }

  // The first two trials of the experiment answered, escape at the third.
  const std::vector<std::string> results = ResultLines("K01.csv");
  ASSERT_EQ(results.size(), 81u);
  for (const std::string& type : TypesOf(results)) EXPECT_NE(type, "Practice");
  EXPECT_EQ(m_frame.LastExperiment().trials[0].Resp, 0);
  EXPECT_EQ(m_frame.LastExperiment().trials[1].Resp, 0);
  EXPECT_EQ(m_frame.LastExperiment().trials[2].Resp, -1);
  EXPECT_EQ(ResultLines("K01-timing.csv").size(), 81u) << "the timing log holds the experiment's trials only";
  EXPECT_FALSE(std::filesystem::exists(kJournalFileName));

  // A face after each practice answer, none after the experiment's.
  ASSERT_EQ(m_afterAnswer.size(), 6u);
  for (std::size_t trial = 0; trial < 4; ++trial) {
    const bool error = Answer(practice[trial + 1]).ends_with(",1");
    EXPECT_EQ(m_afterAnswer[trial], error ? kNeutralFaceColour : kSmilingFaceColour) << "practice trial " << trial + 1;
  }
  EXPECT_EQ(m_afterAnswer[4], 0u) << "the experiment's trials show no face";
  EXPECT_EQ(m_afterAnswer[5], 0u);
  ExpectBackAtTheMainFrame();
}

TEST_F(PracticeBlock, EscapeAtTheFirstPracticeFixationLeavesNoFileAtAll) {
  g_settings.SetString("practice_trials", "4");
  AnswerSetUp("K06");
  Participant child(Script(/*escapeAt=*/1), /*everyTrial=*/true);
  Start();
  EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{kStartBoxText});
  for (const char* file : {"K06-practice.csv", "K06.csv", "K06-timing.csv", kJournalFileName})
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_EQ(m_frame.StatusLine(), "K06: 練習中に Esc で中止しました（本番の試行は行っていません）");
  ExpectBackAtTheMainFrame();
}

// Escape, or the program asked to end (a signal), in the third practice
// trial's response wait, after two answered.
TEST_F(PracticeBlock, StoppedInPracticeItKeepsItsAnswersAndEndsTheExperimentBeforeItsFirstTrial) {
  g_settings.SetString("practice_trials", "4");
  for (const bool bySignal : {false, true}) {
    const std::string subject = bySignal ? "K08" : "K02";
    SCOPED_TRACE(bySignal ? "ended by a signal" : "escape");
    m_fixations = 0;
    m_boxes.Clear();
    AnswerSetUp(subject);
    std::vector<Act> script = Script(/*escapeAt=*/0);
    script[1].look = [this, bySignal] {
      if (m_fixations != 3) return;
      if (bySignal) {
        platform::testing::SetSessionEndingForTesting(true);
      } else {
        platform::testing::PostKey(m_frame.ExperimentScreen(), platform::key::Escape);
      }
    };
    Participant child(script, /*everyTrial=*/true);
    Start();
    platform::testing::SetSessionEndingForTesting(false);

    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{kStartBoxText});
    EXPECT_EQ(ResultLines(subject + "-practice.csv").size(), 3u) << "the two answered practice trials";
    // The status line names what stopped the practice, and its file.
    EXPECT_EQ(m_frame.StatusLine(),
              subject + (bySignal ? ": 練習中に SIGTERM を受けて中止しました" : ": 練習中に Esc で中止しました") +
                  "（本番の試行は行っていません） — " + subject + "-practice.csv");
    EXPECT_EQ(m_fixations, 3) << "a trial ran after the stop";
    EXPECT_EQ(child.markers().size(), 4u * 3u) << "the markers of the three practice trials only";
    EXPECT_FALSE(std::filesystem::exists(subject + ".csv"));
    EXPECT_FALSE(std::filesystem::exists(subject + "-timing.csv"));
    EXPECT_FALSE(std::filesystem::exists(kJournalFileName)) << "the next start would recover an experiment";
    ExpectBackAtTheMainFrame();
  }
}

// A crash in practice leaves what Esc at that moment leaves: the journal
// holds the practice trials as they end, and the next start writes the
// answered ones into the practice file and nothing into the results file.
// At the message after the practice nothing is owed any more.
TEST_F(PracticeBlock, ACrashInPracticeOrAtItsMessageLeavesWhatEscapeLeaves) {
  g_settings.SetString("practice_trials", "4");
  AnswerSetUp("K09");
  std::vector<Act> script = Script(/*escapeAt=*/6);
  std::string journalAtThirdFixation;
  script[0].look = [this, &journalAtThirdFixation] {
    if (++m_fixations == 3) journalAtThirdFixation = ReadBytes(kJournalFileName);
    platform::testing::PostKey(m_frame.ExperimentScreen(),
                               m_fixations == 6 ? platform::key::Escape : platform::key::Space);
  };
  bool journalAtTheMessage = true;
  std::string practiceAtTheMessage;
  m_boxes.OnBox([&](const std::string& text) {
    if (text != kRealTrialsBoxText) return;
    journalAtTheMessage = std::filesystem::exists(kJournalFileName);
    practiceAtTheMessage = ReadBytes("K09-practice.csv");
  });
  Participant child(script, /*everyTrial=*/true);
  Start();
  m_boxes.OnBox({});
  EXPECT_FALSE(journalAtTheMessage) << "a crash at the message would recover a phantom experiment";
  EXPECT_EQ(practiceAtTheMessage, ReadBytes("K09-practice.csv"));

  TempWorkingDir restart;
  WriteBytes(kJournalFileName, journalAtThirdFixation);
  m_boxes.Clear();
  EXPECT_TRUE(SettleJournalLeftBehind());
  const std::vector<std::string> practice = ResultLines("K09-practice.csv");
  ASSERT_EQ(practice.size(), 3u) << "the two practice trials answered before the crash";
  EXPECT_EQ(TypesOf(practice), std::vector<std::string>(2, "Practice"));
  EXPECT_FALSE(std::filesystem::exists("K09.csv"));
  EXPECT_FALSE(std::filesystem::exists("K09-timing.csv"));
  EXPECT_FALSE(std::filesystem::exists(kJournalFileName));
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find("答えた練習試行: 2 / 4"), std::string::npos) << m_boxes.Texts()[0];
}

// Practice lines that can be saved nowhere (folders at the practice file's
// name and at every dated name) stay in the journal, and the experiment does
// not begin, or its record would take their place; the next Start writes
// them.
TEST_F(PracticeBlock, PracticeLinesSavedNowhereKeepTheExperimentFromBeginning) {
  const std::time_t now = LocalCalendarTime(2026, 3, 9, 10, 0, 0);
  platform::testing::FixCalendarTime(now);
  std::vector<std::string> blocked = {"K07-practice.csv"};
  for (int attempt = 1; attempt <= 20; ++attempt)
    blocked.push_back("K07-practice-20260309-100000" + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".csv");
  for (const std::string& name : blocked) std::filesystem::create_directory(name);
  g_settings.SetString("practice_trials", "2");
  AnswerSetUp("K07");
  Participant child(Script(/*escapeAt=*/0), /*everyTrial=*/true);
  Start();
  EXPECT_EQ(m_fixations, 2) << "an experiment's trial ran";
  EXPECT_FALSE(std::filesystem::exists("K07.csv"));
  EXPECT_TRUE(std::filesystem::exists(kJournalFileName)) << "the practice lines were dropped";

  for (const std::string& name : blocked) std::filesystem::remove(name);
  AnswerSetUp("K08", false);
  Start();
  platform::testing::FixCalendarTime(std::nullopt);
  EXPECT_EQ(ResultLines("K07-practice.csv").size(), 3u);
}

TEST_F(PracticeBlock, APilotsPracticeGoesToThePilotsPracticeFile) {
  g_settings.SetString("practice_trials", "3");
  AnswerSetUp("K03");
  // The stand-in runs the practice; the experimenter stops the pilot at
  // the experiment's first fixation.
  Participant experimenter({{Phase::Fixation,
                             0,
                             {},
                             [this] {
                               if (++m_fixations == 4)
                                 platform::testing::PostKey(m_frame.ExperimentScreen(), platform::key::Escape);
                             }}},
                           /*everyTrial=*/true);
  Pilot();
  const std::vector<std::string> practice = ResultLines("K03-pilot-practice.csv");
  ASSERT_EQ(practice.size(), 4u);
  for (std::size_t row = 1; row <= 3; ++row) EXPECT_NE(Answer(practice[row]).substr(0, 2), "-1") << practice[row];
  EXPECT_EQ(ResultLines("K03-pilot.csv").size(), 81u);
  EXPECT_FALSE(std::filesystem::exists("K03-practice.csv"));
  EXPECT_FALSE(std::filesystem::exists("K03.csv"));
  ExpectBackAtTheMainFrame();
}

// Practice draws from a generator of its own: from the same state of the
// trial order's generator, the experiments of a run get the same orders
// with or without practice, the second as well as the first.
TEST_F(PracticeBlock, TheSeedGivesTheSameExperimentOrdersWithOrWithoutPractice) {
  std::vector<std::vector<TrialTable>> runs;
  for (const int practiceTrials : {0, 4}) {
    SeedAtStartUp(g_random, 7);
    g_settings.SetString("practice_trials", std::to_string(practiceTrials));
    std::vector<TrialTable>& orders = runs.emplace_back();
    for (const char* subject : {"K04", "K05"}) {
      m_fixations = 0;
      AnswerSetUp(subject);
      Participant child(Script(/*escapeAt=*/practiceTrials + 1), /*everyTrial=*/true);
      Start();
      orders.push_back(m_frame.LastExperiment().trials);
    }
  }
  EXPECT_EQ(ResultLines("K04-practice.csv").size(), 5u);
  for (std::size_t experiment = 0; experiment < 2; ++experiment) {
    const TrialTable& without = runs[0][experiment];
    const TrialTable& with = runs[1][experiment];
    for (std::size_t p = 0; p < kTrialCount; ++p) {
      EXPECT_EQ(std::tie(without[p].TrNo, without[p].LFile, without[p].RFile, without[p].TgtSide),
                std::tie(with[p].TrNo, with[p].LFile, with[p].RFile, with[p].TgtSide))
          << "experiment " << experiment + 1 << ", trial " << p + 1;
    }
  }
}

TEST_F(PracticeBlock, ACataloguesPracticeRowsAreThePracticePairs) {
  WriteBytes("faces.csv",
             "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n"
             "Critical,threat,angry 1,neutral,calm 1\r\n"
             "Filler,chair,chair 1,lamp,lamp 1\r\n"
             "Practice,cup,cup 1,spoon,spoon 1\r\n");
  const std::vector<std::uint32_t> pixels(64 * 48, 0xFF808080u);
  for (const char* name : {"angry 1", "calm 1", "chair 1", "lamp 1", "cup 1", "spoon 1"})
    ASSERT_TRUE(platform::WriteJpegFile(PicturePath(name), pixels.data(), 64, 48, 64 * 4, 90));
  g_settings.SetString("catalogue", "faces.csv");
  g_settings.SetString("practice_trials", "2");
  AnswerSetUp("F01");
  Participant child(Script(/*escapeAt=*/3), /*everyTrial=*/true);
  Start();
  const std::vector<std::string> practice = ResultLines("F01-practice.csv");
  ASSERT_EQ(practice.size(), 3u);
  for (std::size_t row = 1; row <= 2; ++row) {
    const bool flaggedLeft = practice[row].find(",Practice, 1, cup,spoon,cup 1,spoon 1,") != std::string::npos;
    const bool flaggedRight = practice[row].find(",Practice, 1, spoon,cup,spoon 1,cup 1,") != std::string::npos;
    EXPECT_TRUE(flaggedLeft || flaggedRight) << practice[row];
  }
  EXPECT_EQ(ResultLines("F01.csv").size(), 9u);
}

// Before the child sits down, the set-up dialog shows under its two fields
// what will run: the lab's catalogue file with its pairs, trials and
// categories, the intervals, the practice trials and the folder the files
// go to; the built-in study is named as such.
TEST_F(PracticeBlock, TheSetUpDialogShowsTheStudyThatWillRun) {
  WriteBytes("faces.csv",
             "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n"
             "Critical,angry,angry 1,neutral,calm 1\r\n"
             "Critical,angry,angry 2,neutral,calm 2\r\n"
             "Filler,chair,chair 1,lamp,lamp 1\r\n");
  const std::vector<std::uint32_t> pixels(64 * 48, 0xFF808080u);
  for (const char* name : {"angry 1", "calm 1", "angry 2", "calm 2", "chair 1", "lamp 1"})
    ASSERT_TRUE(platform::WriteJpegFile(PicturePath(name), pixels.data(), 64, 48, 64 * 4, 90));
  std::vector<std::string> shown;
  platform::testing::SetDialogDriver([&shown](platform::Dialog& dialog) {
    shown.push_back(dialog.ControlText(IDC_STUDY_FACTS));
    EXPECT_EQ(dialog.ControlText(IDC_SUBJECT_ID), "SBJ0000") << "the fields keep their values";
    dialog.ClickButton(IDCANCEL);
  });
  platform::SetLanguage("en");
  const std::string folder = std::filesystem::current_path().string();
  Start();
  g_settings.SetString("catalogue", "faces.csv");
  g_settings.SetString("picture_ms", "1500");
  g_settings.SetString("practice_trials", "4");
  Start();
  platform::SetLanguage("ja");
  const std::string filesGoTo =
      "Files go to: " + folder +
      "\nThis experiment's order comes from the seed Brenzil started with, 7. The seed typed here orders the "
      "experiments after the next start of Brenzil.\nResults file SBJ0000.csv is new: this experiment makes it.";
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            "Study: the built-in catalogue (critical pairs: 16, filler pairs: 4, trials: 80)\n"
            "Categories: Sweet against Animal (critical), Shoes against Furniture (filler)\n"
            "Pictures: 3000 ms, blank: 1000 ms, practice trials: 0\n" +
                filesGoTo);
  EXPECT_EQ(shown[1],
            "Study: faces.csv (critical pairs: 2, filler pairs: 1, trials: 12)\n"
            "Categories: angry against neutral (critical), chair against lamp (filler)\n"
            "Pictures: 1500 ms, blank: 1000 ms, practice trials: 4\n" +
                filesGoTo);
  EXPECT_EQ(m_frame.StatusLine(), "") << "a cancelled set-up ran no experiment";
}

struct RefusedCase {
  const char* name;
  std::string practiceTrials;
  std::string catalogue;  // the catalogue file's rows after the header; empty: the built-in catalogue
  std::vector<std::string> said;
};

class PracticeRefused : public PracticeBlock, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PracticeRefused, AtStartWithItsMessageAndNoExperiment) {
  const RefusedCase& c = GetParam();
  if (!c.catalogue.empty()) {
    WriteBytes("lab.csv", "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n" + c.catalogue);
    g_settings.SetString("catalogue", "lab.csv");
  }
  g_settings.SetString("practice_trials", c.practiceTrials);
  AnswerSetUp("K05");
  Start();
  EXPECT_EQ(m_setUpDialogs, 0) << "no set-up";
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  for (const std::string& part : c.said)
    EXPECT_NE(m_boxes.Texts()[0].find(part), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K05.csv"));
  EXPECT_FALSE(std::filesystem::exists("K05-practice.csv"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, PracticeRefused,
    ::testing::Values(RefusedCase{"Negative", "-1", "", {"Vorlith.ini", "practice_trials = -1（0～40 試行）"}},
                      RefusedCase{"OverForty", "41", "", {"Vorlith.ini", "practice_trials = 41（0～40 試行）"}},
                      RefusedCase{"NoPairsToPractiseWith",
                                  "2",
                                  "Critical,threat,angry 1,neutral,calm 1\r\n",
                                  {"practice_trials = 2", "Practice", "Filler", "lab.csv"}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
