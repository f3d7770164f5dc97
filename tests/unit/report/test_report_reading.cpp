// Reading results files as the program writes them (its own writer makes
// them here): two experiments in one file, an experiment stopped with Esc
// after trial 3, a picture name whose Shift-JIS bytes hold a backslash; and
// the files the report must refuse, each named with its line.
#include <gtest/gtest.h>

#include "experiment/design/random_generator.h"
#include "experiment/design/trial_list.h"
#include "experiment/files/results_file.h"
#include "report/results_reader.h"
#include "report_lines.h"
#include "temp_dir.h"

namespace {

using report::ReadResults;

TrialTable ShuffledTable(std::uint32_t seed) {
  RandomGenerator generator;
  generator.Seed(seed);
  TrialTable table;
  BuildTrialTable(g_catalogue, generator, table);
  return table;
}

// Answers the first `count` trials correctly, 400 ms, 401 ms, ...
void Answer(TrialTable& table, int count) {
  // Trials from `count` on keep the values BuildTrialTable gave them, so `count` must not exceed
  // the table's 80 trials.
  for (int i = 0; i < count; ++i) {
    table[i].Resp = table[i].TgtSide;
    table[i].RT = 400 + i;
  }
}

// The experiments go into one K01.csv in the working directory, in the order given. The caller
// needs a TempWorkingDir first, or lines from an earlier file could be read back too. The bytes
// come back undecoded, still in Shift-JIS.
std::string WrittenFile(const std::vector<std::pair<TrialTable, WritingTime>>& experiments) {
  for (const auto& [table, time] : experiments) WriteResults("K01", table, time);
  return ReadBytes("K01.csv");
}

TEST(ReportReading, TwoExperimentsInOneFile) {
  TempWorkingDir folder;
  TrialTable first = ShuffledTable(1);
  TrialTable second = ShuffledTable(2);
  Answer(first, 80);
  Answer(second, 80);
  const report::ResultsFileContents contents =
      ReadResults(WrittenFile({{first, {2026, 12, 16, 10, 0, 0}}, {second, {2026, 12, 16, 10, 20, 5}}}));
  ASSERT_TRUE(contents.problems.empty());
  ASSERT_EQ(contents.experiments.size(), 2u);
  EXPECT_EQ(contents.experiments[0].time, "10:00:00");
  EXPECT_EQ(contents.experiments[1].time, "10:20:05");
  EXPECT_EQ(contents.experiments[1].date, "2026/12/16");
  EXPECT_EQ(contents.experiments[1].firstLine, 82);
  for (const report::Experiment& experiment : contents.experiments) {
    EXPECT_EQ(experiment.subject, "K01");
    ASSERT_EQ(experiment.trials.size(), 80u);
    EXPECT_EQ(experiment.trials.back().Trial, 80);
  }
  // Index 5 is the sixth trial, answered in 400 + 5 = 405 ms. Its sides and types are compared
  // with `second`, whose seed differs from that of `first`.
  const report::ResultLine& line = contents.experiments[1].trials[5];
  EXPECT_EQ(line.RT, 405);
  EXPECT_EQ(line.critical, second[5].TrType == 1);
  EXPECT_EQ(line.flagOneLeft, second[5].LStim == 1);
  EXPECT_EQ(line.TgtSide, second[5].TgtSide);
}

TEST(ReportReading, ExperimentStoppedWithEscapeAfterTrialThree) {
  TempWorkingDir folder;
  TrialTable table = ShuffledTable(7);
  Answer(table, 3);
  const report::ResultsFileContents contents = ReadResults(WrittenFile({{table, {2026, 12, 16, 11, 0, 0}}}));
  ASSERT_TRUE(contents.problems.empty());
  ASSERT_EQ(contents.experiments.size(), 1u);
  const std::vector<report::ResultLine>& trials = contents.experiments[0].trials;
  ASSERT_EQ(trials.size(), 80u);
  // Index 2 is the last answered trial and index 3 the first without an answer. The file still
  // holds all 80 lines, and an unanswered trial reads back as Resp -1 and RT 0.
  EXPECT_EQ(trials[2].Resp, table[2].TgtSide);
  EXPECT_EQ(trials[3].Resp, -1);
  EXPECT_EQ(trials[79].RT, 0);
}

// "青いソファ" is 0x90 0xC2 0x82 0xA2 0x83 0x5C 0x83 0x74 0x83 0x40: its "ソ"
// ends in the backslash's byte.
TEST(ReportReading, SofaNameInShiftJis) {
  TempWorkingDir folder;
  const std::string bytes = WrittenFile({{ShuffledTable(3), {2026, 12, 16, 12, 0, 0}}});
  // Without these bytes in the file, the test would pass without ever meeting a 0x5C inside a
  // character.
  ASSERT_NE(bytes.find("\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40"), std::string::npos);
  const report::ResultsFileContents contents = ReadResults(bytes);
  ASSERT_TRUE(contents.problems.empty());
  int sofas = 0;
  for (const report::ResultLine& line : contents.experiments.at(0).trials) {
    // Each comparison adds 0 or 1, so a sofa counts on whichever side it stands. The names compare
    // equal to UTF-8 literals because the reader has converted them.
    sofas += (line.LFile == "青いソファ") + (line.RFile == "青いソファ");
    if (line.LFile == "青いソファ") {
      EXPECT_EQ(line.RFile, "青い靴");
    }
  }
  EXPECT_EQ(sofas, 4);  // filler pair 2 appears four times
}

// Subject IDs may hold a comma, which spreads them over two cells; the
// columns after them still stand at the end of the line.
TEST(ReportReading, SubjectWithAComma) {
  std::string line = ResultsLineOf({1, Where::SweetLeft, MadeTrial::Correct, 450});
  // Only the three characters of "K01" are replaced, which gives the line one cell more than the
  // header has.
  line.replace(0, 3, "K,01");
  const report::ResultsFileContents contents = ReadResults(ResultsHeaderLine() + line);
  ASSERT_TRUE(contents.problems.empty());
  EXPECT_EQ(contents.experiments.at(0).subject, "K,01");
  EXPECT_EQ(contents.experiments.at(0).trials.at(0).RT, 450);
}

// `line` is 0 when the fault belongs to the file as a whole, and `says` need only be part of the
// message. `bytes` is a std::string because one case holds a NUL, where a plain C string would
// end; that case passes its length, 69, for the same reason.
struct BadFile {
  const char* name;
  std::string bytes;
  int line;
  const char* says;
};

TEST(ReportReading, BadFilesAreNamedWithTheirLine) {
  const std::string header = ResultsHeaderLine();
  const std::string good = ResultsLineOf({1, Where::SweetLeft, MadeTrial::Correct, 450});
  // A filler trial, since the next step needs the word "Shoes": if find missed it, replace would
  // throw.
  const std::string second = ResultsLineOf({2, Where::Filler, MadeTrial::Correct, 450});
  std::string candy = second;
  candy.replace(candy.find("Shoes"), 5, "Candy");
  const BadFile cases[] = {
      {"empty file", "", 0, "empty"},
      {"settings file", "subject = K01\r\nrandom_seed = 3\r\n", 1, "not a results file"},
      {"header only", header, 0, "no trials"},
      {"last line cut short", header + good + second.substr(0, 30), 3, "cut short"},
      {"line cut short within", header + second.substr(0, 30) + "\r\n" + good, 2, "cut short"},
      {"unknown category", header + good + candy, 3, "unknown category name \"Candy\""},
      {"unknown trial type", header + "K01,2026/12/16,10:00:00,1,Odd, 1, Sweet,Animal,L,R,0,0,450,0\r\n", 2,
       "unknown trial type"},
      {"side out of range", header + "K01,2026/12/16,10:00:00,1,Critical, 1, Sweet,Animal,L,R,2,0,450,0\r\n", 2,
       "TgtSide"},
      {"not Shift-JIS", header + good + "K01\x81\r\n", 3, "Shift-JIS"},
      {"a NUL in a picture name",
       header + std::string("K01,2026/12/16,10:00:00,1,Critical, 1, Sweet,Animal,L\0x,R,0,0,450,0\r\n", 69), 2,
       "LFile holds a control character"},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.name);
    const report::ResultsFileContents contents = ReadResults(bad.bytes);
    // An ASSERT, because problems[0] is read next; a failure here ends the test, and later cases
    // do not run. Only the first problem is checked.
    ASSERT_FALSE(contents.problems.empty());
    EXPECT_EQ(contents.problems[0].line, bad.line);
    EXPECT_NE(contents.problems[0].message.find(bad.says), std::string::npos) << contents.problems[0].message;
  }
}

}  // namespace
