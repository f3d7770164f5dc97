// The timing log, byte for byte, from fixed stamps: the header, an answered
// trial, a trial stopped by escape in its response wait, trials that never
// ran, a second experiment appended, and the dated file beside it when the
// log cannot be opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "experiment/timing_log.h"
#include "message_box_recorder.h"
#include "temp_dir.h"

namespace {

// Builds one fixed set of trials and stamps, lets WriteTimingLog write it in a temporary working
// directory and compares the bytes with rows spelled out by hand. Table and Stamps give the input,
// while kTrial1, kTrial2 and NeverRan give the expected rows, so a changed stamp needs a changed
// row text. Stamps are nanoseconds, but the rows show them as milliseconds since the first
// fixation onset of the experiment.
constexpr char kHeader[] =
    "Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,SSent,ProbeOnset,ESent,"
    "Press,PressSeen,BlankOnset,PicDuration,RTOnset,TriggerPictureSent,TriggerProbeSent\r\n";
// The one-digit hour, minute and second bring out the zero padding: 09:05:07 in the rows, 090507
// in the dated file's name.
constexpr WritingTime kTime{2026, 12, 16, 9, 5, 7};
// The Origin cell gives this in seconds with six decimals, 12345.678901, so the last 234 ns do not
// show.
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
  // The values are positional, in the header's order from FixOnset to BlankOnset. PicDuration and
  // RTOnset are derived from them: 3817.5 - 800 = 3017.500 and 4241.25 - 3817.5 = 423.750.
  timings[0] = {kOrigin,
                kOrigin + 800 * kMs,
                kOrigin + 800 * kMs + 41'000,
                kOrigin + 3817 * kMs + 500'000,
                kOrigin + 3817 * kMs + 540'000,
                kOrigin + 4241 * kMs + 250'000,
                kOrigin + 4241 * kMs + 380'000,
                kOrigin + 4262 * kMs};
  // Without a press there is no RTOnset either, but PicDuration is still 9016 - 6000 = 3016.000.
  // The trigger stamps stay at their defaults and print as empty cells.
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

// The comma in this device name makes the writer put quotes around the cell, while "raster" goes
// without. A refresh of 0.0 gives an empty cell.
const DisplayTiming kOpenGl{"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)", true, 16.6667};
const DisplayTiming kRaster{"raster", false, 0.0};

constexpr char kTrial1[] =
    "K07,2026/12/16,09:05:07,1,\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1,12345.678901,"
    "0.000,800.000,800.041,3817.500,3817.540,4241.250,4241.380,4262.000,3017.500,423.750,800.030,3817.520\r\n";
constexpr char kTrial2[] =
    "K07,2026/12/16,09:05:07,2,\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1,12345.678901,"
    "5400.000,6000.000,6000.020,9016.000,9016.030,,,9900.000,3016.000,,,\r\n";

// The origin belongs to the whole experiment, so it appears even here; the twelve cells after it
// are empty.
std::string NeverRan(int trial, const std::string& display) {
  return "K07,2026/12/16,09:05:07," + std::to_string(trial) + "," + display + ",12345.678901,,,,,,,,,,,,\r\n";
}

class TimingLogTest : public ::testing::Test {
 protected:
  TempWorkingDir m_dir;
  MessageBoxRecorder m_messages;
};

TEST_F(TimingLogTest, AnExperimentStoppedInTheSecondTrialGivesEightyLinesWithEmptyCellsForWhatDidNotHappen) {
  ASSERT_EQ(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kTime, "K07").place, kNamedFile);
  std::string expected = std::string(kHeader) + kTrial1 + kTrial2;
  for (int trial = 3; trial <= kTrialCount; ++trial) {
    expected += NeverRan(trial, "\"OpenGL llvmpipe (LLVM 15.0.6, 256 bits)\",16.667,1");
  }
  EXPECT_EQ(ReadBytes("K07-timing.csv"), expected);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(TimingLogTest, ASecondExperimentIsAppendedWithoutAHeaderAndARasterDisplayHasNoRefresh) {
  ASSERT_EQ(WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kTime, "K07").place, kNamedFile);
  const std::string first = ReadBytes("K07-timing.csv");
  // FixOnset alone is set, so it is also the origin and prints as 0.000.
  TimingTable escapedAtFirstFixation;
  escapedAtFirstFixation[0].FixOnset = kOrigin;
  ASSERT_EQ(WriteTimingLog("K07", Table(), escapedAtFirstFixation, kRaster, kTime, "K07").place, kNamedFile);
  std::string second = "K07,2026/12/16,09:05:07,1,raster,,0,12345.678901,0.000,,,,,,,,,,,\r\n";
  for (int trial = 2; trial <= kTrialCount; ++trial) second += NeverRan(trial, "raster,,0");
  EXPECT_EQ(ReadBytes("K07-timing.csv"), first + second);
}

TEST_F(TimingLogTest, ALogThatCannotBeOpenedGoesIntoADatedFileBesideIt) {
  // A directory under the log's own name cannot be opened for writing whatever the permissions
  // are, which forces the fallback.
  std::filesystem::create_directory("K07-timing.csv");
  const LinesWritten written = WriteTimingLog("K07", Table(), Stamps(), kOpenGl, kTime, "K07");
  EXPECT_EQ(written.place, LinesWritten::Place::DatedFile);
  EXPECT_EQ(written.path, (m_dir.Path() / "K07-timing-20261216-090507.csv").string());
  const std::string dated = ReadBytes("K07-timing-20261216-090507.csv");
  EXPECT_EQ(dated.substr(0, std::string(kHeader).size() + std::string(kTrial1).size()), std::string(kHeader) + kTrial1);
  ASSERT_EQ(m_messages.Texts().size(), 2u);
  EXPECT_EQ(m_messages.Texts()[0], "タイミングログを開くことができません\n" +
                                       (m_dir.Path() / "K07-timing.csv").string() + "\n理由: Is a directory");
}

}  // namespace
