// The results file, byte for byte: a new file, a second experiment appended,
// the columns of critical and filler lines, code page 932 names, CR LF line
// ends, and the file beside it that keeps the lines when the subject's file
// cannot be opened.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_list.h"
#include "experiment/files/results_file.h"
#include "hooks.h"
#include "local_time.h"
#include "platform/calendar.h"
#include "platform/cp932.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr char kHeaderLine[] = "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error\r\n";
constexpr char kCannotOpen[] = "データファイルを開くことができません";
// "青いソファ" in code page 932; "ソ" is 0x83 0x5C.
constexpr char kBlueSofaCp932[] = "\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40";

std::string Cp932(const std::string& utf8) { return platform::Cp932FromUtf8(utf8).value(); }

TrialRecord Record(int trial, int trType, int trNo, int lStim, const std::string& lFileUtf8,
                   const std::string& rFileUtf8, int tgtSide, int resp, int rt, int error) {
  TrialRecord r;
  r.Trial = trial;
  r.TrType = trType;
  r.TrNo = trNo;
  r.LStim = lStim;
  r.RStim = 1 - lStim;
  r.LFile = lFileUtf8;
  r.RFile = rFileUtf8;
  r.TgtSide = tgtSide;
  r.Resp = resp;
  r.RT = rt;
  r.Error = error;
  return r;
}

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  EXPECT_EQ(start, bytes.size()) << "the file ends with a whole line";
  return lines;
}

std::size_t Count(const std::string& bytes, const std::string& piece) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(piece); at != std::string::npos; at = bytes.find(piece, at + 1)) ++count;
  return count;
}

// A written table: an experiment whose first three trials were answered (or
// not) as the examples say and whose other 77 never ran.
class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::testing::FixCalendarTime(LocalCalendarTime(2015, 3, 9, 14, 3, 27));
    RandomGenerator generator;
    generator.Seed(1);
    BuildTrialTable(g_catalogue, generator, m_trials);
    m_trials[0] = Record(1, 1, 5, 1, "クッキー", "トラ", 1, 1, 523, 0);
    m_trials[1] = Record(2, 0, 3, 0, "茶色い机", "茶色い靴", 0, 1, 702, 1);
    m_trials[2] = Record(3, 0, 2, 0, "青いソファ", "青い靴", 1, -1, 0, 0);
  }
  void TearDown() override { platform::testing::FixCalendarTime(std::nullopt); }

  // The subject's table written as the program writes it, dated now: true
  // when the lines went into the subject's own file.
  // What it tells the experimenter is kept in m_told.
  bool WriteTheTable() {
    const LinesWritten written = WriteResults(m_subject, m_trials, WritingTimeOf(platform::CurrentCalendarTime()));
    if (!written.told.empty()) m_told.push_back(written.told);
    return written.place == LinesWritten::Place::NamedFile;
  }

  // The 80 lines the table above gives for subject "SBJ0000" at the fixed
  // time, checked against the examples: a critical line, a filler line, and
  // trials that never ran.
  static void ExpectTheTablesLines(const std::vector<std::string>& lines, const std::string& datedSubject) {
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], Cp932(datedSubject + ",1,Critical, 5, Sweet,Animal,クッキー,トラ,1,1,523,0"));
    EXPECT_EQ(lines[1], Cp932(datedSubject + ",2,Filler, 3, Furniture,Shoes,茶色い机,茶色い靴,0,1,702,1"));
    EXPECT_EQ(lines[2], Cp932(datedSubject) + ",3,Filler, 2, Furniture,Shoes," + kBlueSofaCp932 + "," +
                            Cp932("青い靴") + ",1,-1,0,0");
    for (int p = 3; p < kTrialCount; ++p) {
      const std::string start = Cp932(datedSubject) + "," + std::to_string(p + 1) + ",";
      EXPECT_EQ(lines[p].rfind(start, 0), 0u) << lines[p];
      EXPECT_TRUE(lines[p].ends_with(",-1,0,0")) << lines[p];
    }
  }

  TempWorkingDir m_dir;
  std::vector<std::string> m_told;  // what the writes told the experimenter, in order
  std::string m_subject = "SBJ0000";
  TrialTable m_trials;
};

constexpr char kDated[] = "SBJ0000,2015/03/09,14:03:27";

TEST_F(ResultsFileTest, NewFileHoldsTheHeaderThenOneLinePerTrialEndingInCrLf) {
  ASSERT_TRUE(WriteTheTable());
  EXPECT_TRUE(m_told.empty());
  const std::string bytes = ReadBytes("SBJ0000.csv");
  EXPECT_EQ(Count(bytes, "\n"), 81u);
  EXPECT_EQ(Count(bytes, "\r\n"), 81u) << "every line ends in CR LF";
  EXPECT_EQ(Count(bytes, "\r"), 81u);
  ASSERT_EQ(bytes.rfind(kHeaderLine, 0), 0u);
  std::vector<std::string> lines = Lines(bytes);
  lines.erase(lines.begin());
  ExpectTheTablesLines(lines, kDated);
}

TEST_F(ResultsFileTest, NextExperimentOfTheSubjectIsAppendedWithoutAHeader) {
  ASSERT_TRUE(WriteTheTable());
  const std::string first = ReadBytes("SBJ0000.csv");
  platform::testing::FixCalendarTime(LocalCalendarTime(2015, 3, 10, 9, 5, 0));
  ASSERT_TRUE(WriteTheTable());
  const std::string both = ReadBytes("SBJ0000.csv");
  ASSERT_EQ(both.rfind(first, 0), 0u) << "the first experiment's lines stay as they were";
  EXPECT_EQ(Count(both, "Subject,"), 1u);
  ExpectTheTablesLines(Lines(both.substr(first.size())), "SBJ0000,2015/03/10,09:05:00");
}

TEST_F(ResultsFileTest, FileIsNamedAfterTheSubjectWhoseIdStartsEachLine) {
  const struct {
    std::string subjectUtf8;
    std::string fileName;  // Linux file names are UTF-8
  } cases[] = {{"SBJ0000", "SBJ0000.csv"}, {"被験者01", "被験者01.csv"}, {"", ".csv"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("subject \"" + c.subjectUtf8 + "\"");
    m_subject = c.subjectUtf8;
    ASSERT_TRUE(WriteTheTable());
    const std::vector<std::string> lines = Lines(ReadBytes(c.fileName));
    ASSERT_EQ(lines.size(), 81u);
    EXPECT_EQ(lines[1].rfind(Cp932(c.subjectUtf8) + ",2015/03/09,", 0), 0u);
  }
}

TEST_F(ResultsFileTest, TimeThatCannotBeMadeLocalIsWrittenAsZerosAndMinusOnes) {
  platform::testing::FixCalendarTime(std::numeric_limits<std::time_t>::max());
  ASSERT_TRUE(WriteTheTable());
  const std::vector<std::string> lines = Lines(ReadBytes("SBJ0000.csv"));
  ASSERT_EQ(lines.size(), 81u);
  EXPECT_EQ(lines[80].rfind("SBJ0000,0000/00/00,-1:-1:-1,80,", 0), 0u) << lines[80];
}

// The lines are not lost when the subject's file cannot be opened: they go,
// with a header, into a dated file beside it, and the experimenter is told
// where. What blocks the subject's file is left alone.
TEST_F(ResultsFileTest, LinesGoToADatedFileWhenTheSubjectsFileCannotBeOpened) {
  const struct {
    const char* name;
    void (*block)(const fs::path&);
    bool (*stillThere)(const fs::path&);
    const char* reason;  // the system's words, in the first message
  } blockers[] = {
      {"a folder of that name", [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }, "Is a directory"},
      {"a file that cannot be read (a dangling link)", [](const fs::path& p) { fs::create_symlink("gone", p); },
       [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "gone"; }, "File exists"},
  };
  m_subject = "K01";
  for (const auto& blocker : blockers) {
    SCOPED_TRACE(blocker.name);
    m_told.clear();
    blocker.block("K01.csv");
    EXPECT_FALSE(WriteTheTable());
    EXPECT_TRUE(blocker.stillThere("K01.csv"));
    const fs::path fallback = m_dir.Path() / "K01-20150309-140327.csv";
    // One message: the file that failed, then where its lines went.
    ASSERT_EQ(m_told.size(), 1u);
    const std::string& message = m_told[0];
    EXPECT_EQ(message.rfind(std::string(kCannotOpen) + "\n" + (m_dir.Path() / "K01.csv").string() +
                                "\n理由: " + blocker.reason + "\n\n",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find(fallback.string()), std::string::npos) << message;
    const std::string saved = ReadBytes(fallback);

    // The same lines as the subject's own file would have held.
    fs::remove("K01.csv");
    ASSERT_TRUE(WriteTheTable());
    EXPECT_EQ(saved, ReadBytes("K01.csv"));
    fs::remove("K01.csv");
    fs::remove(fallback);
  }
}

TEST_F(ResultsFileTest, DatedFileThatExistsAlreadyIsNotTouched) {
  m_subject = "K01";
  fs::create_directory("K01.csv");
  WriteBytes("K01-20150309-140327.csv", "earlier\r\n");
  EXPECT_FALSE(WriteTheTable());
  EXPECT_EQ(ReadBytes("K01-20150309-140327.csv"), "earlier\r\n");
  const std::string saved = ReadBytes("K01-20150309-140327-2.csv");
  EXPECT_EQ(saved.rfind(kHeaderLine, 0), 0u);
  EXPECT_EQ(Lines(saved).size(), 81u);
}

TEST_F(ResultsFileTest, ExperimenterIsToldWhenNoFileCanBeWritten) {
  m_subject = std::string(300, 'K');  // longer than any file name may be
  EXPECT_FALSE(WriteTheTable());
  // One message: the named file and the dated one, each with its reason.
  ASSERT_EQ(m_told.size(), 1u);
  const std::string& message = m_told[0];
  const std::size_t between = message.find("\n\n");
  ASSERT_NE(between, std::string::npos) << message;
  for (const std::string& part : {message.substr(0, between), message.substr(between + 2)}) {
    EXPECT_NE(part.find(m_dir.Path().string() + "/KKK"), std::string::npos) << "the file is named: " << part;
    EXPECT_TRUE(part.ends_with("理由: File name too long")) << part;
  }
  EXPECT_EQ(message.rfind(kCannotOpen, 0), 0u) << message;
  EXPECT_NE(message.substr(between).find("保存できませんでした"), std::string::npos) << message;
  EXPECT_TRUE(fs::is_empty(m_dir.Path()));
}

}  // namespace
