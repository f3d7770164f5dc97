// The timing log, byte for byte, from fixed stamps: the header, an answered
// trial, a trial stopped by escape in its response wait, trials that never
// ran, a second experiment appended, the trial order's source on every line
// (empty where it is not known), and the dated file beside it when the log
// cannot be opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "experiment/files/study_cell.h"
#include "experiment/files/timing_log.h"
#include "lab_study.h"
#include "platform/text_file.h"
#include "temp_dir.h"

namespace {

constexpr char kHeader[] =
    "Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,SSent,ProbeOnset,ESent,"
    "Press,PressSeen,BlankOnset,PicDuration,RTOnset,TriggerPictureSent,TriggerProbeSent,OnsetSource,PicFrames,"
    "LateFrames,AimedPicFrames,SeedUsed,ExperimentInRun,Stack,Screen\r\n";
constexpr WritingTime kTime{2026, 12, 16, 9, 5, 7};
constexpr std::int64_t kOrigin = 12'345'678'901'234;  // ns: 12345.678901234 s
constexpr std::int64_t kMs = 1'000'000;
constexpr LinesWritten::Place kNamedFile = LinesWritten::Place::NamedFile;

TrialTable Table() {
  TrialTable table;
  for (int p = 0; p < kTrialCount; ++p) table[static_cast<std::size_t>(p)].Trial = p + 1;
  return table;
}

// Trial 1 answered, its trigger codes written just before the marker keys;
// trial 2 stopped by escape in its response wait, its codes refused by the
// port; the rest never ran.
TimingTable Stamps() {
  TimingTable timings;
  timings[0] = {kOrigin,
                kOrigin + 800 * kMs,
                kOrigin + 800 * kMs + 41'000,
                kOrigin + 3817 * kMs + 500'000,
                kOrigin + 3817 * kMs + 540'000,
                kOrigin + 4241 * kMs + 250'000,
                kOrigin + 4241 * kMs + 380'000,
                kOrigin + 4262 * kMs};
  timings[1] = {kOrigin + 5400 * kMs,
                kOrigin + 6000 * kMs,
                kOrigin + 6000 * kMs + 20'000,
                kOrigin + 9016 * kMs,
                kOrigin + 9016 * kMs + 30'000,
                kNoStamp,
                kNoStamp,
                kOrigin + 9900 * kMs};
  timings[0].TriggerPictureSent = kOrigin + 800 * kMs + 30'000;
  timings[0].TriggerProbeSent = kOrigin + 3817 * kMs + 520'000;
  return timings;
}

// The stack holds commas: its cell is quoted. The raster display's, from no
// X server, is empty.
const DisplayTiming kOpenGl{"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)", true, 16.6667, platform::OnsetSource::HandedOver,
                            "Xvfb 21.1, no compositor"};
const DisplayTiming kRaster{"raster", false, 0.0};
constexpr char kOpenGlOrder[] = ",49374,2,\"Xvfb 21.1, no compositor\",";
// The second experiment since a start-up that took the seed 49374 from the clock.
constexpr TrialOrderSource kOrder{49374, 2};
// A journal of an older version does not know it.
constexpr TrialOrderSource kUnknownOrder{};

constexpr char kTrial1[] =
    "K07,2026/12/16,09:05:07,1,\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1,12345.678901,"
    "0.000,800.000,800.041,3817.500,3817.540,4241.250,4241.380,4262.000,3017.500,423.750,800.030,3817.520,"
    "handed-over,,,,49374,2,\"Xvfb 21.1, no compositor\",\r\n";
constexpr char kTrial2[] =
    "K07,2026/12/16,09:05:07,2,\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1,12345.678901,"
    "5400.000,6000.000,6000.020,9016.000,9016.030,,,9900.000,3016.000,,,,handed-over,,,,49374,2,"
    "\"Xvfb 21.1, no compositor\",\r\n";

std::string NeverRan(int trial, const std::string& display, const std::string& order) {
  return "K07,2026/12/16,09:05:07," + std::to_string(trial) + "," + display +
         ",12345.678901,,,,,,,,,,,,,handed-over,,," + order + "\r\n";
}

class TimingLogTest : public ::testing::Test {
 protected:
  TempWorkingDir m_dir;
};

TEST_F(TimingLogTest, AnExperimentStoppedInTheSecondTrialGivesEightyLinesWithEmptyCellsForWhatDidNotHappen) {
  const LinesWritten written = WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07");
  ASSERT_EQ(written.place, kNamedFile);
  EXPECT_EQ(written.told, "");
  std::string expected = std::string(kHeader) + kTrial1 + kTrial2;
  for (int trial = 3; trial <= kTrialCount; ++trial) {
    expected += NeverRan(trial, "\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1", kOpenGlOrder);
  }
  EXPECT_EQ(ReadBytes("K07-timing.csv"), expected);
}

TEST_F(TimingLogTest, ASecondExperimentIsAppendedWithoutAHeaderAndARasterDisplayHasNoRefresh) {
  ASSERT_EQ(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07").place, kNamedFile);
  const std::string first = ReadBytes("K07-timing.csv");
  TimingTable escapedAtFirstFixation;
  escapedAtFirstFixation[0].FixOnset = kOrigin;
  ASSERT_EQ(WriteTimingLog("K07", Table(), escapedAtFirstFixation, kRaster, kUnknownOrder, kTime, "K07").place,
            kNamedFile);
  std::string second = "K07,2026/12/16,09:05:07,1,raster,,0,12345.678901,0.000,,,,,,,,,,,,handed-over,,,,,,,\r\n";
  for (int trial = 2; trial <= kTrialCount; ++trial) second += NeverRan(trial, "raster,,0", ",,,,");
  EXPECT_EQ(ReadBytes("K07-timing.csv"), first + second);
}

TEST_F(TimingLogTest, ALogThatCannotBeOpenedGoesIntoADatedFileBesideIt) {
  std::filesystem::create_directory("K07-timing.csv");
  const LinesWritten written = WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07");
  EXPECT_EQ(written.place, LinesWritten::Place::DatedFile);
  EXPECT_EQ(written.path, (m_dir.Path() / "K07-timing-20261216-090507.csv").string());
  const std::string dated = ReadBytes("K07-timing-20261216-090507.csv");
  EXPECT_EQ(dated.substr(0, std::string(kHeader).size() + std::string(kTrial1).size()), std::string(kHeader) + kTrial1);
  EXPECT_EQ(written.told.rfind("タイミングログを開くことができません\n" + (m_dir.Path() / "K07-timing.csv").string() +
                                   "\n理由: Is a directory\n\n",
                               0),
            0u)
      << written.told;
}

// The cells of one line of the log (no cell here holds a comma).
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line.substr(0, line.find('\r')));
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  if (!line.empty() && line[line.find('\r') - 1] == ',') cells.emplace_back();
  return cells;
}

// Where the display confirms its frames, each line names the clock the
// onsets are on and the refreshes it counted; a trial that never ran has no
// count. Read by the columns' names.
TEST_F(TimingLogTest, AConfirmingDisplayNamesItsClockAndTheRefreshesItCounted) {
  TimingTable timings = Stamps();
  timings[0].PicFrames = 180;
  timings[0].LateFrames = 1;
  timings[0].AimedPicFrames = 179;
  timings[1].PicFrames = 181;
  timings[1].LateFrames = 0;
  timings[1].AimedPicFrames = 180;
  const DisplayTiming present{"X Present", true, 16.6667, platform::OnsetSource::Present};
  ASSERT_EQ(WriteTimingLog("K07", Table(), timings, present, kOrder, kTime, "K07").place, kNamedFile);
  std::stringstream file(ReadBytes("K07-timing.csv"));
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(Cells(line));
  ASSERT_EQ(lines.size(), 81u);
  auto cell = [&lines](std::size_t line, const std::string& name) {
    for (std::size_t c = 0; c < lines[0].size(); ++c)
      if (lines[0][c] == name) return lines[line].at(c);
    ADD_FAILURE() << "no column " << name;
    return std::string();
  };
  const struct {
    std::size_t line;
    const char *source, *picFrames, *lateFrames, *aimed;
  } expected[] = {{1, "present", "180", "1", "179"}, {2, "present", "181", "0", "180"}, {3, "present", "", "", ""}};
  for (const auto& e : expected) {
    SCOPED_TRACE("line " + std::to_string(e.line));
    EXPECT_EQ(cell(e.line, "OnsetSource"), e.source);
    EXPECT_EQ(cell(e.line, "PicFrames"), e.picFrames);
    EXPECT_EQ(cell(e.line, "LateFrames"), e.lateFrames);
    EXPECT_EQ(cell(e.line, "AimedPicFrames"), e.aimed);
  }
  EXPECT_EQ(cell(1, "RefreshMs"), "16.667");
}

// A log begun before AimedPicFrames and Screen existed keeps its form: the
// lines appended to it have neither cell, so its header still names each cell
// (SeedUsed stays SeedUsed for a reader that goes by the header).
TEST_F(TimingLogTest, LinesAppendedToALogBegunBeforeTheAimedCountKeepItsForm) {
  std::string older(kHeader);
  older.replace(older.find("AimedPicFrames,"), std::string("AimedPicFrames,").size(), "");
  older.replace(older.find(",Screen"), std::string(",Screen").size(), "");
  WriteBytes("K07-timing.csv", older);
  ASSERT_EQ(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07").place, kNamedFile);
  std::string trial1(kTrial1);
  trial1.replace(trial1.find("handed-over,,,,"), std::string("handed-over,,,,").size(), "handed-over,,,");
  trial1.replace(trial1.find("\",\r\n"), 4, "\"\r\n");
  const std::string log = ReadBytes("K07-timing.csv");
  EXPECT_EQ(log.substr(0, older.size() + trial1.size()), older + trial1);
  EXPECT_EQ(TimingLogFormOf("K07-timing.csv"), TimingLogForm::Older);
  // Where that log cannot take them, the dated file beside it gets the
  // lines under a header of their own form.
  const ExperimentLines again = TimingLogLines("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07", {});
  EXPECT_EQ(platform::TextToDisk(again.header), older);
  std::filesystem::remove("K07-timing.csv");
  EXPECT_EQ(TimingLogFormOf("K07-timing.csv"), TimingLogForm::Current) << "a new log has the column";
}

constexpr char kFacesCell[] = ",\"picture_ms=1000,blank_ms=500,Critical=threat,neutral,Filler=chair,lamp\"";

// The line without its CR LF, with the Study cell after it.
std::string WithStudy(const std::string& line) { return line.substr(0, line.size() - 2) + kFacesCell + "\r\n"; }

// A lab's study ends every line with its Study cell, and a new log's header
// with ",Study". Appended to a log begun by the other kind of study, each
// experiment's lines keep their own form and the header stays.
TEST_F(TimingLogTest, ALabsStudyEndsEveryLineWithItsStudyCell) {
  const std::string header(kHeader);
  const std::string labHeader = header.substr(0, header.size() - 2) + ",Study\r\n";
  std::string labLines = WithStudy(kTrial1) + WithStudy(kTrial2);
  std::string builtInLines = std::string(kTrial1) + kTrial2;
  for (int trial = 3; trial <= kTrialCount; ++trial) {
    const std::string line = NeverRan(trial, "\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1", kOpenGlOrder);
    labLines += WithStudy(line);
    builtInLines += line;
  }
  std::vector<std::string> told;
  const auto kept = [&told](LinesWritten written) {
    if (!written.told.empty()) told.push_back(written.told);
    return written;
  };
  const auto writeLab = [&kept] {
    return kept(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07", FacesStudy()));
  };
  const auto writeBuiltIn = [&kept] {
    return kept(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kOrder, kTime, "K07"));
  };

  ASSERT_EQ(writeLab().place, kNamedFile);
  EXPECT_EQ(ReadBytes("K07-timing.csv"), labHeader + labLines);
  ASSERT_EQ(writeBuiltIn().place, kNamedFile);
  EXPECT_EQ(ReadBytes("K07-timing.csv"), labHeader + labLines + builtInLines);

  std::filesystem::remove("K07-timing.csv");
  ASSERT_EQ(writeBuiltIn().place, kNamedFile);
  ASSERT_EQ(writeLab().place, kNamedFile);
  EXPECT_EQ(ReadBytes("K07-timing.csv"), header + builtInLines + labLines);
  EXPECT_TRUE(told.empty());
}

// Names are UTF-8 inside; the Study cell holds them as the log's other
// cells do, in code page 932.
TEST_F(TimingLogTest, TheStudyCellIsWrittenInCodePage932) {
  Study study = FacesStudy();
  study.catalogue.fillerCategories = {"椅子", "lamp"};
  ASSERT_EQ(WriteTimingLog("K08", Table(), Stamps(), kOpenGl, kOrder, kTime, "K08", study).place, kNamedFile);
  EXPECT_NE(ReadBytes("K08-timing.csv").find(",Filler=\x88\xD6\x8E\x71,lamp\"\r\n"), std::string::npos);
}

// The Study cell's text for studies of every shape, and what it reads back
// as. Names may hold "=", ">", ";", quotes and Japanese.
TEST(StudyCell, SaysTheCategoriesFlaggedFirstAndTheIntervals) {
  Study builtInOneSecond;
  builtInOneSecond.intervals.pictureMs = 1000;
  Study criticalAndPractice = FacesStudy();
  criticalAndPractice.catalogue.filler.clear();
  criticalAndPractice.catalogue.fillerCategories = {};
  criticalAndPractice.catalogue.practice = {{"cup 1", "spoon 1"}};
  criticalAndPractice.catalogue.practiceCategories = {"cup", "spoon"};
  criticalAndPractice.intervals = {3000, 1000};
  Study oddNames = FacesStudy();
  oddNames.catalogue.criticalCategories = {"a=b>c;d", "\"calm\""};
  oddNames.catalogue.fillerCategories = {"椅子", "Critical=x"};
  const struct {
    const char* what;
    Study study;
    std::string text;
  } cases[] = {
      {"built-in pairs, pictures of its own", builtInOneSecond,
       "picture_ms=1000,blank_ms=1000,Critical=Sweet,Animal,Filler=Shoes,Furniture"},
      {"critical and practice pairs", criticalAndPractice,
       "picture_ms=3000,blank_ms=1000,Critical=threat,neutral,Practice=cup,spoon"},
      {"critical and filler pairs", FacesStudy(),
       "picture_ms=1000,blank_ms=500,Critical=threat,neutral,Filler=chair,lamp"},
      {"names with signs and Japanese", oddNames,
       "picture_ms=1000,blank_ms=500,Critical=a=b>c;d,\"calm\",Filler=椅子,Critical=x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(IsBuiltInStudy(c.study));
    EXPECT_EQ(StudyCellText(c.study), c.text);
    EXPECT_EQ(ReadStudyCell(c.text), OutlineOf(c.study));
  }
  EXPECT_TRUE(IsBuiltInStudy(Study{}));
}

TEST(StudyCell, TextsTheProgramNeverWritesAreRefused) {
  for (const char* text :
       {"", "picture_ms=1000", "picture_ms=1000,blank_ms=500", "picture_ms=x,blank_ms=500,Critical=a,b",
        "blank_ms=500,picture_ms=1000,Critical=a,b", "picture_ms=1000,blank_ms=500,Filler=a,b",
        "picture_ms=1000,blank_ms=500,Critical=a", "picture_ms=1000,blank_ms=500,Critical=a,b,Critical=c,d",
        "picture_ms=1000,blank_ms=500,Critical=a,b,Practice=c,d,Filler=e,f", "picture_ms=1000,blank_ms=500,Critical=,b",
        "picture_ms=1000,blank_ms=500,Critical=a,", "picture_ms=1000,blank_ms=500,Critical=a,b,Colour=c,d"}) {
    EXPECT_FALSE(ReadStudyCell(text).has_value()) << text;
  }
}

}  // namespace
