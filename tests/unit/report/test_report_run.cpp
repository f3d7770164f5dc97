// brenzil-report over several files at once: tables on standard output, a
// PDF per file with a page per experiment and both charts drawn on it (or,
// with nothing kept, a line saying so), the timing log beside a file read by
// its column names, the summary for R or pandas, bad files named while the
// others are still reported, and the program's whole folder given at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "answered_table.h"
#include "command_output.h"
#include "experiment/files/results_file.h"
#include "experiment/files/timing_log.h"
#include "lab_study.h"
#include "platform/text_file.h"
#include "report/csv_cells.h"
#include "report/report_run.h"
#include "report_lines.h"
#include "report_runs.h"
#include "temp_dir.h"

namespace {

int PdfPages(const std::string& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pixels of a page, rendered by poppler, within 40 of the colour on each channel.
int PixelsOfColour(const std::string& pdf, int page, std::uint32_t rgb) {
  const std::string ppm =
      CommandOutput("pdftoppm -r 40 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
  std::istringstream header(ppm);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  if (magic != "P6") return -1;
  const std::size_t start = ppm.size() - static_cast<std::size_t>(width) * height * 3;
  int count = 0;
  for (std::size_t i = start; i + 2 < ppm.size(); i += 3) {
    bool near = true;
    for (int c = 0; c < 3; ++c) {
      const int wanted = static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
      near = near && std::abs(static_cast<unsigned char>(ppm[i + c]) - wanted) <= 40;
    }
    count += near;
  }
  return count;
}

// A histogram's fill as it shows on the white page: its colour at the
// fill's opacity (90 of 255).
std::uint32_t OverWhite(std::uint32_t rgb) {
  std::uint32_t blended = 0;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t channel = (rgb >> shift) & 0xFF;
    blended |= ((channel * 90 + 255 * (255 - 90)) / 255) << shift;
  }
  return blended;
}

TEST(ReportRun, TablesAndAPdfPerFileWithItsCharts) {
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00") + TwelveTrialLines("10:30:00"));
  WriteBytes("K02.csv", ResultsHeaderLine() + TwelveTrialLines("11:00:00"));
  // A page with nothing kept: no histogram, only the other chart's legend.
  WriteBytes("K03.csv", ResultsHeaderLine() + ResultsLineOf({1, Where::SweetLeft, MadeTrial::None, 0}));
  const RunResult run = RunWith({"--sd", "2", "K01.csv", "K02.csv", "K03.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("K01  2026/12/16 10:30:00  (K01.csv, from line 14)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Removed: 1 faster than 200 ms, 1 slower than 2000 ms, 1 beyond 2 SD"), std::string::npos);
  EXPECT_NE(run.out.find("Sweet bias (animal - sweet): +110.0 ms  (odd half +110.0 ms, even half +120.0 ms)"),
            std::string::npos);
  EXPECT_EQ(PdfPages("K01-report.pdf"), 2);
  EXPECT_EQ(PdfPages("K02-report.pdf"), 1);
  // K03's page says there is no distribution instead of drawing empty axes.
  EXPECT_EQ(PixelsOfColour("K03-report.pdf", 1, 0xD95F02), 0) << "a histogram was drawn with nothing kept";
  EXPECT_EQ(PixelsOfColour("K03-report.pdf", 1, 0x1B9E77), 0) << "a histogram was drawn with nothing kept";
  EXPECT_NE(CommandOutput("pdftotext K03-report.pdf -").find("No correct answer of a critical trial was kept"),
            std::string::npos);
  // Both histograms' bins (a light fill of their colour over the white
  // page) and the error's marker are drawn on every page: far more than a
  // legend's marker.
  const int errorLegend = PixelsOfColour("K03-report.pdf", 1, 0xC0142B);
  ASSERT_GT(errorLegend, 0);
  for (const int page : {1, 2}) {
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, OverWhite(0xD95F02)), 50 * errorLegend)
        << "probe where the sweet was";
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, OverWhite(0x1B9E77)), 50 * errorLegend)
        << "probe where the animal was";
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, 0xC0142B), errorLegend) << "the error's marker";
  }
}

// The labels of a chart's left axis: the lines of the page's text, set out
// as on the page, that hold one whole number alone, between the chart's
// title and its bottom axis's title.
std::vector<std::string> LeftAxisLabels(const std::string& pdf, const std::string& title,
                                        const std::string& bottomTitle) {
  const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
  const std::size_t from = text.find(title), to = text.find(bottomTitle, from);
  std::istringstream lines(text.substr(from, to - from));
  std::vector<std::string> labels;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word, more;
    if (words >> word && !(words >> more) && word.find_first_not_of("0123456789") == std::string::npos) {
      labels.push_back(word);
    }
  }
  return labels;
}

// The words of the last line with any before the line that is the bottom
// axis's title alone.
std::vector<std::string> BottomAxisLabels(const std::string& pdf, const std::string& title) {
  std::istringstream lines(CommandOutput("pdftotext -layout '" + pdf + "' -"));
  std::vector<std::string> last, labels;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream read(line);
    std::vector<std::string> words;
    for (std::string word; read >> word;) words.push_back(word);
    if (words == std::vector<std::string>{title}) labels = last;
    if (!words.empty()) last = words;
  }
  return labels;
}

// Counts and trial numbers are whole: few of them give no repeated labels.
TEST(ReportRun, CountsAndTrialsAreLabelledInWholeNumbers) {
  TempWorkingDir folder;
  WriteBytes("K04.csv", ResultsHeaderLine() + ResultsLineOf({1, Where::SweetLeft, MadeTrial::Correct, 410}) +
                            ResultsLineOf({2, Where::SweetLeft, MadeTrial::Correct, 420}) +
                            ResultsLineOf({3, Where::AnimalRight, MadeTrial::Correct, 520}));
  ASSERT_EQ(RunWith({"K04.csv"}).status, 0);
  EXPECT_EQ(LeftAxisLabels("K04-report.pdf", "Critical trials: RT", "RT (ms), bins of"),
            (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(BottomAxisLabels("K04-report.pdf", "trial"), (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST(ReportRun, BadFilesAreNamedAndTheOthersStillReported) {
  TempWorkingDir folder;
  WriteBytes("good.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
  WriteBytes("empty.csv", "");
  std::string bad = ResultsHeaderLine() + TwelveTrialLines("10:00:00");
  bad.replace(bad.find("Sweet", bad.find("\n", bad.find("\n") + 1)), 5, "Candy");  // on line 3
  WriteBytes("bad.csv", bad);
  const RunResult run = RunWith({"empty.csv", "bad.csv", "missing.csv", "good.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("empty.csv: the file is empty"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("bad.csv, line 3: unknown category name \"Candy\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missing.csv: no such file"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("good.csv, from line 2"), std::string::npos);
  EXPECT_EQ(PdfPages("good-report.pdf"), 1);
  EXPECT_FALSE(std::filesystem::exists("bad-report.pdf"));
}

// The trial table of the twelve trials' timing lines (only Trial is read).
TrialTable TwelveTrials() {
  TrialTable table;
  for (int i = 0; i < 12; ++i) table[i].Trial = i + 1;
  return table;
}

// A timing log written by the program's own writer, with two columns more
// at the end: pictures up 3000.5 ms, but 2999 ms on trial 1 and 3020 ms on
// trial 2 (beyond 3000 + 16.667); RTOnset half of RT, so the bias from it
// is half of +110.
TEST(ReportRun, TimingLogBesideTheFile) {
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
  const TrialTable table = TwelveTrials();
  TimingTable timings;
  for (int i = 0; i < 12; ++i) {
    const std::int64_t onset = 1'000'000'000 + i * 10'000'000'000LL;
    const std::int64_t shownNs = i == 0 ? 2'999'000'000 : i == 1 ? 3'020'000'000 : 3'000'500'000;
    timings[i].FixOnset = onset;
    timings[i].PicOnset = onset + 1'000'000;
    timings[i].ProbeOnset = timings[i].PicOnset + shownNs;
    if (kTwelveTrials[i].answer != MadeTrial::None) {
      timings[i].Press = timings[i].ProbeOnset + kTwelveTrials[i].rt * 500'000LL;
    }
  }
  const std::string log =
      TimingLines("K01", {2026, 12, 16, 10, 0, 0}, table, timings, {"OpenGL test, 1", true, 16.667}, {1, 1});
  std::string withTriggers =
      "Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,"
      "SSent,ProbeOnset,ESent,Press,PressSeen,BlankOnset,PicDuration,RTOnset,TrigOn,TrigOff\r\n";
  std::size_t start = 0;
  for (int line = 0; line < 12; ++line) {  // the twelve trials' lines
    const std::size_t end = log.find('\n', start);
    withTriggers += log.substr(start, end - start) + ",1.000,2.000\r\n";
    start = end + 1;
  }
  WriteBytes("K01-timing.csv", withTriggers);
  const RunResult run = RunWith({"--sd", "2", "K01.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Picture durations (ms): min 2999.0, median 3000.5, max 3020.0"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 of 12 beyond 3016.7 ms"), std::string::npos);
  EXPECT_NE(run.out.find("(RTOnset): +55.0 ms"), std::string::npos);
  EXPECT_NE(run.out.find("Display: OpenGL test, 1, refresh 16.667 ms, presents wait for the refresh"),
            std::string::npos);
}

// A log of a display that confirms its frames: the pictures in refreshes and
// the refreshes missed over the experiment, in the table and the summary.
TEST(ReportRun, RefreshesCountedByTheDisplay) {
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
  const TrialTable table = TwelveTrials();
  TimingTable timings;
  for (int i = 0; i < 12; ++i) {
    timings[i].FixOnset = 1'000'000'000 + i * 10'000'000'000LL;
    timings[i].PicFrames = i == 3 ? 181 : 180;
    timings[i].LateFrames = i == 3 ? 1 : i == 7 ? 2 : 0;
    timings[i].AimedPicFrames = 180;
  }
  const DisplayTiming present{"X Present",
                              true,
                              16.667,
                              platform::OnsetSource::Present,
                              "Xvfb 21.1, no compositor",
                              "screen 1920x1080 px, 527x296 mm; scale 1.0547; viewing distance 60 cm; pictures "
                              "360x320 px drawn 380x338 px, 10.43x9.26 cm, 9.94x8.83 deg"};
  ASSERT_EQ(WriteTimingLog("K01", table, timings, present, {1, 1}, {2026, 12, 16, 10, 0, 0}, "K01").place,
            LinesWritten::Place::NamedFile);
  const RunResult tables = RunWith({"K01.csv"});
  EXPECT_EQ(tables.status, 0) << tables.err;
  EXPECT_NE(tables.out.find("Screen: 1920x1080 px, 527x296 mm; scale 1.0547; viewing distance 60 cm\n"
                            "    pictures 360x320 px drawn 380x338 px, 10.43x9.26 cm, 9.94x8.83 deg\n"),
            std::string::npos)
      << "the pictures' size on the screen, for a methods section: " << tables.out;
  EXPECT_NE(tables.out.find("Pictures in refreshes: min 180, max 181 (12 trials); refreshes missed: 3"),
            std::string::npos)
      << tables.out;
  EXPECT_NE(tables.out.find(", onsets present"), std::string::npos) << tables.out;
  EXPECT_NE(tables.out.find("Onsets: confirmed (present)"), std::string::npos) << tables.out;
  const RunResult summary = RunWith({"--summary", "all.csv", "K01.csv"});
  EXPECT_EQ(summary.status, 0) << summary.err;
  const std::string all = ReadBytes("all.csv");
  EXPECT_NE(all.find(",PicFramesMin,PicFramesMax,LateFrames"), std::string::npos) << all;
  EXPECT_NE(all.find(",180,181,3"), std::string::npos) << all;

  // Trial 4's pictures were up 181 refreshes of 16.667 ms, one beyond 3000
  // ms: marked and counted, and with --drop-late out of every figure (its
  // 540 ms leaves the probe-at-animal mean 510, not 520).
  EXPECT_NE(tables.out.find("Pictures up a refresh or more too long: 1 of 10 critical trials (trials 4)"),
            std::string::npos)
      << tables.out;
  EXPECT_EQ(SummaryCells(all, 1).at("PicLateTrials"), "1");
  const RunResult dropped = RunWith({"--drop-late", "--sd", "2", "K01.csv"});
  EXPECT_NE(dropped.out.find("1 beyond 2 SD of the mean, 1 with late pictures"), std::string::npos) << dropped.out;
  EXPECT_NE(dropped.out.find("Sweet bias (animal - sweet): +100.0 ms"), std::string::npos) << dropped.out;
  EXPECT_NE(dropped.out.find("trials with late pictures left out first (--drop-late)"), std::string::npos);
}

// The late-picture rule goes by the refreshes the probe was queued for.
// RefreshMs, measured once at the start, can round 3000 ms to another count
// (16.805 ms: 179) than the program's own estimate queued the probe by
// (180): pictures up exactly the aimed 180 are on time, one more refresh is
// late. A log from before the aimed count is judged by RefreshMs, as it
// always was, and the page says so.
TEST(ReportRun, LatePicturesAreJudgedByTheRefreshesTheProbeWasQueuedFor) {
  const std::string olderHeader = [] {
    std::string header(kTimingLogHeader);
    return header.replace(header.find(",AimedPicFrames"), std::string(",AimedPicFrames").size(), "");
  }();
  const struct {
    const char* what;
    std::int64_t aimed;    // on every trial; kNoCount: the older log, without the column
    std::int64_t trial4;   // PicFrames of trial 4; the others are up 180
    const char* count;     // the page's count
    bool judgedByRefresh;  // the page says the rule fell back
  } cases[] = {
      {"every trial up the 180 aimed at", 180, 180, "0 of 10 critical trials", false},
      {"trial 4's probe a refresh late", 180, 181, "1 of 10 critical trials (trials 4)", false},
      {"an older log: 180 is one beyond 3000 / 16.805, rounded", kNoCount, 180, "10 of 10 critical trials (trials ",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkingDir folder;
    WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
    TimingTable timings;
    for (int i = 0; i < 12; ++i) {
      timings[i].FixOnset = 1'000'000'000 + i * 10'000'000'000LL;
      timings[i].PicFrames = i == 3 ? c.trial4 : 180;
      timings[i].LateFrames = timings[i].PicFrames - 180;
      timings[i].AimedPicFrames = c.aimed;
    }
    const bool older = c.aimed == kNoCount;
    const DisplayTiming present{"X Present", true, 16.805, platform::OnsetSource::Present};
    const std::string lines = TimingLines("K01", {2026, 12, 16, 10, 0, 0}, TwelveTrials(), timings, present, {1, 1}, {},
                                          older ? TimingLogForm::Older : TimingLogForm::Current);
    WriteBytes("K01-timing.csv",
               platform::TextToDisk((older ? olderHeader : std::string(kTimingLogHeader)) + "\n" + lines));
    const RunResult run = RunWith({"K01.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string count = std::string("Pictures up a refresh or more too long: ") + c.count;
    EXPECT_NE(run.out.find(count + (count.ends_with(' ') ? "" : "\n")), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("judged by the picture interval over RefreshMs, rounded") != std::string::npos,
              c.judgedByRefresh)
        << run.out;
  }
}

// Three experiments: the summary has their rows under named columns, UTF-8.
TEST(ReportRun, SummaryOverAllFiles) {
  TempWorkingDir folder;
  std::string japanese = ResultsHeaderLine() + TwelveTrialLines("10:00:00");
  for (std::size_t at; (at = japanese.find("K01,")) != std::string::npos;) japanese.replace(at, 3, "\x8E\x71");  // 子
  WriteBytes("child.csv", japanese);
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00") + TwelveTrialLines("11:00:00"));
  const RunResult run = RunWith({"--sd", "2", "--summary", "all.csv", "child.csv", "K01.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists("K01-report.pdf"));
  std::istringstream summary(ReadBytes("all.csv"));
  std::string header, row;
  std::getline(summary, header);
  for (const char* column : {"File,Kind,Subject,Date,Time,", ",SweetBias,", ",SweetBiasOdd,", ",ProbeSweetMeanRT,"}) {
    EXPECT_NE(header.find(column), std::string::npos) << column;
  }
  std::getline(summary, row);
  EXPECT_EQ(
      row.rfind("child.csv,Session,子,2026/12/16,10:00:00,2,12,11,10,1,1,1,1,1,2,410.00,410.00,14.14,400.00,420.00", 0),
      0u)
      << row;
  EXPECT_NE(row.find(",110.00,110.00,120.00,"), std::string::npos) << row;
  EXPECT_NE(header.find(",LateFrames,Toward,Bias,TlbsMeanToward,"), std::string::npos) << header;
  EXPECT_TRUE(header.ends_with(",MinRt,MaxRt,SdLimit,Splits,Seed\r")) << header;
  EXPECT_NE(row.find(",Sweet,110.00,"), std::string::npos)
      << "the built-in catalogue's bias is toward its sweets: " << row;
  EXPECT_TRUE(row.ends_with(",200,2000,2,5000,1\r")) << "the rule the row was made by: " << row;
  int rows = 1;
  while (std::getline(summary, row)) rows += !row.empty();
  EXPECT_EQ(rows, 3);
}

// The twelve trials' lines with the faces study's categories.
std::string FacesLines(const std::string& time) {
  std::string lines = TwelveTrialLines(time);
  for (const auto& [from, to] : {std::pair{" Sweet,", " threat,"},
                                 {"Sweet,L", "threat,L"},
                                 {" Animal,", " neutral,"},
                                 {"Animal,L", "neutral,L"},
                                 {" Shoes,", " chair,"},
                                 {"Shoes,L", "chair,L"},
                                 {" Furniture,", " lamp,"},
                                 {"Furniture,L", "lamp,L"}}) {
    for (std::size_t at; (at = lines.find(from)) != std::string::npos;) lines.replace(at, std::string(from).size(), to);
  }
  return lines;
}

// The twelve trials' timing lines at `time`, pictures up 1000.5 ms, by the
// program's own writer.
void WriteTwelveTimingLines(const WritingTime& time, const Study& study,
                            const DisplayTiming& display = {"raster", false, 0}) {
  TrialTable table(12);
  TimingTable timings(12);
  for (int i = 0; i < 12; ++i) {
    table[i].Trial = i + 1;
    timings[i].FixOnset = 1'000'000'000 + i * 10'000'000'000LL;
    timings[i].PicOnset = timings[i].FixOnset + 1'000'000;
    timings[i].ProbeOnset = timings[i].PicOnset + 1'000'500'000;
  }
  ASSERT_EQ(WriteTimingLog("K01", table, timings, display, {1, 1}, time, "K01", study).place,
            LinesWritten::Place::NamedFile);
}

// The subject's experiment with the built-in catalogue at 9:00, then one of a
// lab's study at 10:00, whose timing lines are appended to the log the
// first began (its header has no Study column). Each is reported for its
// own categories: the lab's as the bias toward its flagged category, +110 ms
// as the built-in one's (the same trials, renamed), with a reliability of
// its own; its pictures are measured against its own 1000 ms.
TEST(ReportRun, ALabsStudyIsReportedForItsOwnCategories) {
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("09:00:00") + FacesLines("10:00:00"));
  WriteTwelveTimingLines({2026, 12, 16, 9, 0, 0}, Study{});
  // As a program from before the stack was named wrote the built-in study's
  // lines: no AimedPicFrames, Stack or Screen column, no such cells (its
  // raster display left them empty).
  std::string old = ReadBytes("K01-timing.csv");
  old.replace(old.find(",AimedPicFrames"), std::string(",AimedPicFrames").size(), "");
  old.replace(old.find(",Stack,Screen\r\n"), std::string(",Stack,Screen\r\n").size(), "\r\n");
  for (std::size_t at; (at = old.find(",\r\n")) != std::string::npos;) old.replace(at, 3, "\r\n");
  for (std::size_t at; (at = old.find(",handed-over,,,,")) != std::string::npos;)
    old.replace(at, std::string(",handed-over,,,,").size(), ",handed-over,,,");
  WriteBytes("K01-timing.csv", old);
  // The lab's study, appended since: a Stack cell, then its Study cell.
  const DisplayTiming composited{"X Present", true, 16.667, platform::OnsetSource::Composited,
                                 "Xorg 21.1, compositor xfwm4, copy; onsets NOT confirmed: the compositing manager"};
  WriteTwelveTimingLines({2026, 12, 16, 10, 0, 0}, FacesStudy(), composited);
  const std::string log = ReadBytes("K01-timing.csv");
  ASSERT_TRUE(log.substr(0, log.find("\r\n")).ends_with(",ExperimentInRun")) << "an older program began the log";

  const RunResult run = RunWith({"--sd", "2", "K01.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::size_t lab = run.out.find("K01  2026/12/16 10:00:00");
  ASSERT_NE(lab, std::string::npos) << run.out;
  const std::string builtIn = run.out.substr(0, lab), faces = run.out.substr(lab);
  EXPECT_NE(builtIn.find("Sweet bias (animal - sweet): +110.0 ms"), std::string::npos) << builtIn;
  EXPECT_EQ(builtIn.find("Study:"), std::string::npos) << builtIn;
  EXPECT_EQ(run.out.find("Screen:"), std::string::npos) << "a log older than the Screen cell says nothing of it";
  for (const char* says :
       {"Study: Critical threat against neutral, Filler chair against lamp; pictures 1000 ms, "
        "blank 500 ms",
        "Probe at threat ", "Probe at neutral ",
        "Bias toward threat (neutral - threat): +110.0 ms  (odd half +110.0 ms, even half +120.0 ms)",
        "0 of 12 beyond 1016.7 ms (1000 ms and one refresh)",
        "Bias toward threat from the probe's real onset (RTOnset):",
        "Odd/even split-half reliability of the sweet bias: needs 3 or more",
        "Odd/even split-half reliability of the bias toward threat: needs 3 or more",
        "Permutation split-half reliability of the bias toward threat: needs 3 or more",
        "Onsets: NOT confirmed (composited), Xorg 21.1, compositor xfwm4, copy; onsets NOT confirmed"}) {
    EXPECT_NE(faces.find(says), std::string::npos) << says << "\n" << faces;
  }
  EXPECT_NE(builtIn.find("Onsets: NOT confirmed (handed-over)\n"), std::string::npos) << builtIn;
  const std::string page = CommandOutput("pdftotext -f 2 -l 2 K01-report.pdf -");
  for (const char* says : {"Bias toward threat (neutral - threat)", "probe at threat", "probe at neutral"})
    EXPECT_NE(page.find(says), std::string::npos) << says << "\n" << page;

  ASSERT_EQ(RunWith({"--sd", "2", "--summary", "all.csv", "K01.csv"}).status, 0);
  const std::string summary = ReadBytes("all.csv");
  std::map<std::string, std::string> row = SummaryCells(summary, 1);
  EXPECT_EQ(row["Toward"], "Sweet");
  EXPECT_EQ(row["Bias"], "110.00");
  EXPECT_EQ(row["SweetBias"], "110.00");
  row = SummaryCells(summary, 2);
  EXPECT_EQ(row["Toward"], "threat");
  EXPECT_EQ(row["Bias"], "110.00");
  EXPECT_EQ(row["SweetBias"], "") << "a lab's bias is no sweet bias";
  EXPECT_EQ(row["ProbeSweetMeanRT"], "410.00") << "the flagged category plays the sweet's part";
  EXPECT_EQ(row["PicDurationLong"], "0");
}

// Results whose categories are not their study's are named with the line
// and what the study says, as other bad input is: a lab's file without its
// timing log, and a file whose log's Study cell names other categories.
TEST(ReportRun, CategoriesThatAreNotTheStudysAreNamed) {
  const struct {
    const char* what;
    std::string results;
    bool labLog;
    const char* says;
  } cases[] = {
      {"a lab's results, no timing log", FacesLines("10:00:00"), false,
       "K01.csv, line 2: unknown category name \"threat\" in LStim (a lab study's categories are read from the Study "
       "cell of the timing log beside the file)\n"},
      {"the built-in categories, a lab's log", TwelveTrialLines("10:00:00"), true,
       "K01.csv, line 2: unknown category name \"Sweet\" in LStim: the timing log's Study cell gives \"threat\" and "
       "\"neutral\" for Critical trials\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkingDir folder;
    WriteBytes("K01.csv", ResultsHeaderLine() + c.results);
    if (c.labLog) WriteTwelveTimingLines({2026, 12, 16, 10, 0, 0}, FacesStudy());
    const RunResult run = RunWith({"K01.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.says) << run.err;
    EXPECT_FALSE(std::filesystem::exists("K01-report.pdf"));
  }
}

}  // namespace

namespace {

// The lines of a file that begin with `start`.
int LinesStartingWith(const std::string& text, const std::string& start) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) count += line.rfind(start, 0) == 0;
  return count;
}

// What the shell makes of "run/*.csv": the folder's .csv files, sorted.
std::vector<std::string> Glob(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".csv") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The folder the program leaves after three sessions and a pilot, written by
// its own writers: results files with their timing logs, the pilot's two
// files, and practice trials in the results format. Given whole, as the
// README's example does, each file is recognised: one row per experiment,
// the pilot marked and out of the reliability unless asked for. A file that
// is no file of the program's is still named, and the others reported.
TEST(ReportRun, TheProgramsWholeFolder) {
  TempWorkingDir folder;
  std::filesystem::create_directory("run");
  const WritingTime time{2026, 12, 16, 10, 0, 0};
  const auto write = [&time](const std::string& subject, const std::string& base, std::uint32_t seed) {
    const TrialTable table = AnsweredTable(seed);
    WriteResults(subject, table, time, "run/" + base);
    WriteTimingLog(subject, table, StampedTrials(table), {"raster", false, 0}, {1, 1}, time, "run/" + base);
  };
  write("K01", "K01", 1);
  write("K02", "K02", 2);
  write("K03", "K03", 3);
  write("K01", "K01-pilot", 4);
  WriteBytes("run/K01-practice.csv", ResultsHeaderLine() + TwelveTrialLines());
  WriteBytes("run/K01-pilot-practice.csv", ResultsHeaderLine() + TwelveTrialLines());

  std::vector<std::string> arguments = {"--summary", "all.csv"};
  for (const std::string& file : Glob("run")) arguments.push_back(file);
  ASSERT_EQ(arguments.size(), 2u + 10u);
  RunResult run = RunWith(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string summary = ReadBytes("all.csv");
  EXPECT_EQ(LinesStartingWith(summary, "run/"), 4) << summary;
  EXPECT_EQ(LinesStartingWith(summary, "run/K01-pilot.csv,Pilot,K01,"), 1) << summary;
  for (const char* session : {"run/K01.csv,Session,", "run/K02.csv,Session,", "run/K03.csv,Session,"})
    EXPECT_EQ(LinesStartingWith(summary, session), 1) << session;
  EXPECT_NE(summary.find("raster, refresh not measured"), std::string::npos) << "the timing logs were not read";
  EXPECT_NE(run.out.find("Skipped run/K01-practice.csv: practice trials"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("reliability of the sweet bias over 3 experiments"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("; 1 pilot left out (--include-pilots counts them)"), std::string::npos) << run.out;

  // Again, with the last run's summary copied into the folder: read as what
  // it is; pilots counted this time. (Written over, it would be an input
  // overwritten: OutputsNeverOverwriteInputs.)
  std::filesystem::copy_file("all.csv", "run/all.csv");
  const auto intoTheFolder = [] {
    std::vector<std::string> files = {"--include-pilots", "--summary", "all.csv"};
    for (const std::string& file : Glob("run")) files.push_back(file);
    return files;
  };
  run = RunWith(intoTheFolder());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Skipped run/all.csv: a summary of this report"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("over 4 experiments"), std::string::npos) << run.out;

  // Summaries earlier reports wrote, before the Toward and Bias columns and
  // before the bias's detail and the rule.
  const std::string older = ReadBytes("run/all.csv");
  WriteBytes("run/older.csv", older.substr(0, older.find(",Toward,Bias")) + "\r\n");
  WriteBytes("run/old.csv", older.substr(0, older.find(",TlbsMeanToward")) + "\r\n");
  run = RunWith(intoTheFolder());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Skipped run/older.csv: a summary of this report"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Skipped run/old.csv: a summary of this report"), std::string::npos) << run.out;

  WriteBytes("run/notes.csv", "what the child said\r\n");
  run = RunWith(intoTheFolder());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "run/notes.csv, line 1: not a results file: the first line is not the header \"" +
                         std::string(kResultsHeader) + "\"\n");
  EXPECT_EQ(LinesStartingWith(ReadBytes("all.csv"), "run/"), 4);
}

// A timing log on its own is not reported in its results file's place: it
// is named. Neither is a results file named like a timing log, or a pilot's
// file that is not a results file.
// The summary never goes over what it is made from: `--summary *.csv` in a
// study folder makes the first file the summary's path; the summary as one
// of its own inputs, a companion of an input, or any results or timing
// file refuses with exit 2 and leaves every byte as it was. A link at an
// output's path is replaced, and the file it led to stays.
TEST(ReportRun, OutputsNeverOverwriteInputs) {
  TempWorkingDir folder;
  const WritingTime time{2026, 12, 16, 10, 0, 0};
  for (const auto& [subject, seed] : {std::pair{"A01", 1u}, std::pair{"B02", 2u}}) {
    const TrialTable table = AnsweredTable(seed);
    WriteResults(subject, table, time, subject);
    WriteTimingLog(subject, table, StampedTrials(table), {"raster", false, 0}, {1, 1}, time, subject);
  }
  WriteBytes("A01-practice.csv", ResultsHeaderLine() + TwelveTrialLines());
  std::vector<std::string> shellExpanded = {"--summary"};
  for (const std::string& file : Glob(".")) shellExpanded.push_back(file);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* named;
  } cases[] = {
      {"--summary *.csv", shellExpanded, "A01"},
      {"the summary as its own input", {"--summary", "B02.csv", "B02.csv"}, "B02.csv"},
      {"the same file spelled otherwise", {"--summary", "./B02.csv", "B02.csv"}, "B02.csv"},
      {"an input's timing log", {"--summary", "B02-timing.csv", "B02.csv"}, "B02-timing.csv"},
      {"an input's practice file", {"--summary", "A01-practice.csv", "A01.csv"}, "A01-practice.csv"},
      {"an input's pilot file", {"--summary", "A01-pilot.csv", "A01.csv"}, "A01-pilot.csv"},
      {"another subject's results", {"--summary", "A01.csv", "B02.csv"}, "A01.csv"},
  };
  std::map<std::string, std::string> before;
  for (const std::string& file : Glob(".")) before[file] = ReadBytes(file);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = RunWith(c.arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists("A01-pilot.csv"));
    for (const auto& [file, bytes] : before) EXPECT_EQ(ReadBytes(file), bytes) << file;
  }

  // Links at the outputs' paths: replaced, their targets untouched.
  WriteBytes("kept.txt", "not a PDF");
  std::filesystem::create_symlink("kept.txt", "B02-report.pdf");
  std::filesystem::create_symlink("kept.txt", "all.csv");
  EXPECT_EQ(RunWith({"B02.csv"}).status, 0);
  EXPECT_EQ(RunWith({"--summary", "all.csv", "B02.csv"}).status, 0);
  EXPECT_EQ(ReadBytes("kept.txt"), "not a PDF");
  EXPECT_FALSE(std::filesystem::is_symlink("B02-report.pdf"));
  EXPECT_EQ(PdfPages("B02-report.pdf"), 1);
  EXPECT_FALSE(std::filesystem::is_symlink("all.csv"));
  EXPECT_EQ(SummaryCells(ReadBytes("all.csv"), 1)["Subject"], "B02");
}

TEST(ReportRun, CompanionsAreKnownByNameAndFirstLine) {
  TempWorkingDir folder;
  const TrialTable table = AnsweredTable(1);
  const WritingTime time{2026, 12, 16, 10, 0, 0};
  WriteResults("K01", table, time, "K01");
  WriteTimingLog("K01", table, StampedTrials(table), {"raster", false, 0}, {1, 1}, time, "K01");
  WriteBytes("K02-timing.csv", ResultsHeaderLine() + TwelveTrialLines());
  WriteBytes("K03-pilot.csv", "Subject,Date\r\n");
  const RunResult run = RunWith({"--summary", "all.csv", "K01-timing.csv", "K02-timing.csv", "K03-pilot.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("K01-timing.csv: a timing log: it is read with its results file K01.csv, which was not given"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("K03-pilot.csv, line 1: not a results file"), std::string::npos) << run.err;
  EXPECT_EQ(LinesStartingWith(ReadBytes("all.csv"), "K02-timing.csv,Session,K01,"), 1)
      << "a results file, whatever its name";
}

// A lab's study folder keeps its catalogue beside the results, as the
// README's worked study does: given whole, the catalogue is named as
// skipped, however a spreadsheet saved its header, and even with a row the
// program would refuse (it is still the program's input, not results).
TEST(ReportRun, AStudysFolderWithItsCatalogue) {
  const std::string rows = "Critical,angry,angry 1,neutral,neutral 1\r\nCritical,angry,,neutral,neutral 2\r\n";
  const std::string headers[] = {
      "Type,FlaggedCategory,Flagged,OtherCategory,Other\r\n",
      "\xEF\xBB\xBF\"Type\",\"FlaggedCategory\",\"Flagged\",\"OtherCategory\",\"Other\"\n",
      "type, flaggedcategory, flagged, othercategory, other\n",
  };
  for (const std::string& header : headers) {
    TempWorkingDir folder;
    std::filesystem::create_directory("study");
    const TrialTable table = AnsweredTable(1);
    WriteResults("F01", table, {2026, 12, 16, 10, 0, 0}, "study/F01");
    WriteBytes("study/faces.csv", header + rows);
    std::vector<std::string> arguments = {"--summary", "all.csv"};
    for (const std::string& file : Glob("study")) arguments.push_back(file);
    const RunResult run = RunWith(arguments);
    EXPECT_EQ(run.status, 0) << header << run.err;
    EXPECT_EQ(run.err, "") << header;
    EXPECT_NE(run.out.find("Skipped study/faces.csv: the study's catalogue file, which Brenzil reads"),
              std::string::npos)
        << header << run.out;
    EXPECT_EQ(LinesStartingWith(ReadBytes("all.csv"), "study/F01.csv,Session,"), 1) << header;
  }
}

TEST(ReportRun, CommandLine) {
  report::ReportOptions options;
  ASSERT_FALSE(report::ParseOptions({"--min-rt", "150", "a.csv", "--sd", "2.5", "--max-rt", "1500", "b.csv"}, options));
  EXPECT_EQ(options.limits.minRt, 150);
  EXPECT_EQ(options.limits.maxRt, 1500);
  EXPECT_EQ(options.limits.sdLimit, 2.5);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_FALSE(options.includePilots);
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.limits.dropLate);
  EXPECT_EQ(options.resampling.splits, 5000);
  EXPECT_EQ(options.resampling.seed, 1u);
  ASSERT_FALSE(report::ParseOptions(
      {"--include-pilots", "--drop-late", "--splits", "200", "--seed", "4294967295", "a.csv"}, options));
  EXPECT_TRUE(options.includePilots);
  EXPECT_TRUE(options.limits.dropLate);
  EXPECT_EQ(options.resampling.splits, 200);
  EXPECT_EQ(options.resampling.seed, 4294967295u);
  for (const std::vector<std::string>& asked : {std::vector<std::string>{"--help"}, {"a.csv", "-h", "--sd"}}) {
    report::ReportOptions help;
    ASSERT_FALSE(report::ParseOptions(asked, help)) << asked[0];
    EXPECT_TRUE(help.help) << asked[0];
  }

  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } cases[] = {
      {{}, "no results file"},
      {{"--sd", "two", "a.csv"}, "--sd needs a number"},
      {{"--max-rt", "-5", "a.csv"}, "--max-rt needs a number"},
      {{"a.csv", "--summary"}, "--summary needs a value"},
      {{"--min-rt", "900", "--max-rt", "800", "a.csv"}, "below --max-rt"},
      {{"--pdf", "x", "a.csv"}, "unknown option --pdf"},
      {{"a.csv", "-x"}, "unknown option -x"},
      {{"--splits", "0", "a.csv"}, "--splits needs a whole number from 1 to 1000000"},
      {{"--splits", "2.5", "a.csv"}, "--splits needs a whole number"},
      {{"--seed", "-1", "a.csv"}, "--seed needs a whole number from 0 to 4294967295"},
      {{"--seed", "4294967296", "a.csv"}, "--seed needs a whole number"},
      {{"a.csv", "--seed"}, "--seed needs a value"},
  };
  for (const auto& bad : cases) {
    report::ReportOptions ignored;
    const std::optional<std::string> problem = report::ParseOptions(bad.arguments, ignored);
    ASSERT_TRUE(problem.has_value()) << bad.says;
    EXPECT_NE(problem->find(bad.says), std::string::npos) << *problem;
  }
}

}  // namespace
