// brenzil-report over several files at once: tables on standard output, a
// PDF per file with a page per experiment and both charts drawn on it, the
// timing log beside a file read by its column names, the summary for R or
// pandas, and bad files named while the others are still reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "experiment/timing_log.h"
#include "report/report_run.h"
#include "report_lines.h"
#include "temp_dir.h"

namespace {

// What one run of the report leaves behind: its exit status and the text of its two output
// streams.
struct RunResult {
  int status;
  std::string out, err;
};

// Parses the arguments as the command line would, without a program name, and runs the report in
// this process. File names are relative, so a test makes its TempWorkingDir before calling this.
RunResult RunWith(const std::vector<std::string>& arguments) {
  report::ReportOptions options;
  EXPECT_FALSE(report::ParseOptions(arguments, options).has_value());
  std::ostringstream out, err;
  const int status = report::RunReport(options, out, err);
  return {status, out.str(), err.str()};
}

// Standard output of a shell command. The command's exit status is dropped: a tool that is missing
// or fails shows only as empty or short output, which the callers below turn into -1.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    // Appending by length keeps zero bytes, which the binary image from pdftoppm may hold.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

int PdfPages(const std::string& pdf) {
  const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("Pages:");
  // 6 is the length of "Pages:"; stoi skips the blanks before the number.
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pixels of a page, rendered by poppler, within 40 of the colour on each channel.
int PixelsOfColour(const std::string& pdf, int page, std::uint32_t rgb) {
  // The same first and last page gives a single image, and with no output name pdftoppm writes it
  // to standard output.
  const std::string ppm =
      CommandOutput("pdftoppm -r 40 -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "'");
  std::istringstream header(ppm);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  header >> magic >> width >> height >> depth;
  if (magic != "P6") return -1;
  // A P6 image ends with three bytes per pixel, so the start of the pixels is counted back from
  // the end and the header's length need not be known.
  const std::size_t start = ppm.size() - static_cast<std::size_t>(width) * height * 3;
  int count = 0;
  for (std::size_t i = start; i + 2 < ppm.size(); i += 3) {
    bool near = true;
    for (int c = 0; c < 3; ++c) {
      // The shifts are 16, 8 and 0 for red, green and blue: 0xD95F02 gives 217, 95 and 2, so a
      // pixel with red from 177 up, green 55 to 135 and blue up to 42 counts.
      const int wanted = static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
      // char may be signed, and a byte above 127 would then compare as a negative number without
      // the cast.
      near = near && std::abs(static_cast<unsigned char>(ppm[i + c]) - wanted) <= 40;
    }
    count += near;
  }
  return count;
}

TEST(ReportRun, TablesAndAPdfPerFileWithItsCharts) {
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00") + TwelveTrialLines("10:30:00"));
  WriteBytes("K02.csv", ResultsHeaderLine() + TwelveTrialLines("11:00:00"));
  // A page whose charts are empty: only their legends show the colours.
  WriteBytes("K03.csv", ResultsHeaderLine() + ResultsLineOf({1, Where::SweetLeft, MadeTrial::None, 0}));
  const RunResult run = RunWith({"--sd", "2", "K01.csv", "K02.csv", "K03.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("K01  2026/12/16 10:30:00  (K01.csv, from line 14)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Removed: 1 faster than 200 ms, 1 slower than 2000 ms, 1 beyond 2 SD"), std::string::npos);
  EXPECT_NE(run.out.find("Sweet bias (animal - sweet): +110.0 ms  (odd half +110.0 ms, even half +120.0 ms)"),
            std::string::npos);
  EXPECT_EQ(PdfPages("K01-report.pdf"), 2);
  EXPECT_EQ(PdfPages("K02-report.pdf"), 1);
  // Both histograms' bars and the error's marker are drawn on every page.
  const int sweetLegend = PixelsOfColour("K03-report.pdf", 1, 0xD95F02);
  const int animalLegend = PixelsOfColour("K03-report.pdf", 1, 0x1B9E77);
  const int errorLegend = PixelsOfColour("K03-report.pdf", 1, 0xC0142B);
  // A failed rendering gives -1, and -1 > 10 * -1 would let the comparisons below pass; this stops
  // the test first.
  ASSERT_GT(sweetLegend, 0);
  for (const int page : {1, 2}) {
    // Bars must cover far more than the legend's patch of the same colour, hence the factor of
    // ten. The error's marker is small, so it only has to add something to its legend.
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, 0xD95F02), 10 * sweetLegend) << "probe where the sweet was";
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, 0x1B9E77), 10 * animalLegend) << "probe where the animal was";
    EXPECT_GT(PixelsOfColour("K01-report.pdf", page, 0xC0142B), errorLegend) << "the error's marker";
  }
}

TEST(ReportRun, BadFilesAreNamedAndTheOthersStillReported) {
  TempWorkingDir folder;
  WriteBytes("good.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
  WriteBytes("empty.csv", "");
  std::string bad = ResultsHeaderLine() + TwelveTrialLines("10:00:00");
  bad.replace(bad.find("Sweet", bad.find("\n", bad.find("\n") + 1)), 5, "Candy");  // on line 3
  WriteBytes("bad.csv", bad);
  // The good file comes last, so it is reported only if the run goes on after three failures. The
  // status is 1 all the same.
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
  // No argument names the log: the report has to find K01-timing.csv from the name K01.csv. The
  // header is written by hand to hold the two further columns.
  TempWorkingDir folder;
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00"));
  const TrialTable table = TwelveTrials();
  TimingTable timings;
  for (int i = 0; i < 12; ++i) {
    // Nanoseconds: the trials begin ten seconds apart.
    const std::int64_t onset = 1'000'000'000 + i * 10'000'000'000LL;
    const std::int64_t shownNs = i == 0 ? 2'999'000'000 : i == 1 ? 3'020'000'000 : 3'000'500'000;
    timings[i].FixOnset = onset;
    timings[i].PicOnset = onset + 1'000'000;
    timings[i].ProbeOnset = timings[i].PicOnset + shownNs;
    if (kTwelveTrials[i].answer != MadeTrial::None) {
      // Half of rt in nanoseconds: an rt of 400 ms puts the press 200 ms after the probe. Trials
      // without an answer get no press.
      timings[i].Press = timings[i].ProbeOnset + kTwelveTrials[i].rt * 500'000LL;
    }
  }
  const std::string log =
      TimingLines("K01", {2026, 12, 16, 10, 0, 0}, table, timings, {"OpenGL test, 1", true, 16.667});
  std::string withTriggers =
      "Subject,Date,Time,Trial,Device,RefreshMs,WaitsForRefresh,Origin,FixOnset,PicOnset,"
      "SSent,ProbeOnset,ESent,Press,PressSeen,BlankOnset,PicDuration,RTOnset,TrigOn,TrigOff\r\n";
  std::size_t start = 0;
  // The table has more rows than the twelve trials, so the loop stops early; each line loses its
  // \n and gains two cells and \r\n.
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
  // The limit is 3000 + 16.667, shown as 3016.7; only trial 2 with 3020 ms lies beyond it.
  EXPECT_NE(run.out.find("1 of 12 beyond 3016.7 ms"), std::string::npos);
  EXPECT_NE(run.out.find("(RTOnset): +55.0 ms"), std::string::npos);
  // The device name holds a comma, so it must come back from the log as one cell.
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
    // One missed on trial 4 and two on trial 8 make the 3 expected below; trial 4 is also the one
    // with 181 refreshes.
    timings[i].LateFrames = i == 3 ? 1 : i == 7 ? 2 : 0;
  }
  const DisplayTiming present{"X Present", true, 16.667, platform::OnsetSource::Present};
  // Had the lines gone to a dated file instead, the report would not find them beside K01.csv.
  ASSERT_EQ(WriteTimingLog("K01", table, timings, present, {2026, 12, 16, 10, 0, 0}, "K01").place,
            LinesWritten::Place::NamedFile);
  const RunResult tables = RunWith({"K01.csv"});
  EXPECT_EQ(tables.status, 0) << tables.err;
  EXPECT_NE(tables.out.find("Pictures in refreshes: min 180, max 181 (12 trials); refreshes missed: 3"),
            std::string::npos)
      << tables.out;
  EXPECT_NE(tables.out.find(", onsets present"), std::string::npos) << tables.out;
  const RunResult summary = RunWith({"--summary", "all.csv", "K01.csv"});
  EXPECT_EQ(summary.status, 0) << summary.err;
  const std::string all = ReadBytes("all.csv");
  EXPECT_NE(all.find(",PicFramesMin,PicFramesMax,LateFrames"), std::string::npos) << all;
  EXPECT_NE(all.find(",180,181,3"), std::string::npos) << all;
}

// Three experiments: the summary has their rows under named columns, UTF-8.
TEST(ReportRun, SummaryOverAllFiles) {
  TempWorkingDir folder;
  std::string japanese = ResultsHeaderLine() + TwelveTrialLines("10:00:00");
  // Replaces the three letters and leaves the comma. The new bytes are Shift_JIS, while the
  // summary row below expects the same character in UTF-8.
  for (std::size_t at; (at = japanese.find("K01,")) != std::string::npos;) japanese.replace(at, 3, "\x8E\x71");  // 子
  WriteBytes("child.csv", japanese);
  WriteBytes("K01.csv", ResultsHeaderLine() + TwelveTrialLines("10:00:00") + TwelveTrialLines("11:00:00"));
  const RunResult run = RunWith({"--sd", "2", "--summary", "all.csv", "child.csv", "K01.csv"});
  EXPECT_EQ(run.status, 0) << run.err;
  // With --summary the run writes no PDF.
  EXPECT_FALSE(std::filesystem::exists("K01-report.pdf"));
  std::istringstream summary(ReadBytes("all.csv"));
  std::string header, row;
  std::getline(summary, header);
  for (const char* column : {"Subject,Date,Time,", ",SweetBias,", ",SweetBiasOdd,", ",ProbeSweetMeanRT,"}) {
    EXPECT_NE(header.find(column), std::string::npos) << column;
  }
  std::getline(summary, row);
  EXPECT_EQ(row.rfind("child.csv,子,2026/12/16,10:00:00,2,12,11,10,1,1,1,1,1,2,410.00,410.00,14.14,400.00,420.00", 0),
            0u)
      << row;
  // The bias over all trials, then over the odd and the even half, as in the printed table of the
  // first test.
  EXPECT_NE(row.find(",110.00,110.00,120.00,"), std::string::npos) << row;
  // Starts at 1 because the first row is already read; the two experiments of K01.csv make it 3.
  int rows = 1;
  while (std::getline(summary, row)) rows += !row.empty();
  EXPECT_EQ(rows, 3);
}

}  // namespace

namespace {

TEST(ReportRun, CommandLine) {
  report::ReportOptions options;
  // Options and files may be mixed, and the files keep their order. An empty result means that the
  // arguments were accepted.
  ASSERT_FALSE(report::ParseOptions({"--min-rt", "150", "a.csv", "--sd", "2.5", "--max-rt", "1500", "b.csv"}, options));
  EXPECT_EQ(options.limits.minRt, 150);
  EXPECT_EQ(options.limits.maxRt, 1500);
  EXPECT_EQ(options.limits.sdLimit, 2.5);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a.csv", "b.csv"}));

  // Each row breaks one rule, among them a negative limit, an option left without its value at the
  // end, and two limits that are valid alone but contradict each other.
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
  };
  for (const auto& bad : cases) {
    report::ReportOptions ignored;
    const std::optional<std::string> problem = report::ParseOptions(bad.arguments, ignored);
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(problem.has_value()) << bad.says;
    EXPECT_NE(problem->find(bad.says), std::string::npos) << *problem;
  }
}

}  // namespace
