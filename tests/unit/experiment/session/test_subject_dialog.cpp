// The set-up dialog's data exchange, driven offscreen as the experimenter
// would: what the fields show, which seeds and subject IDs are taken, and
// what a refusal looks like (a message, the dialog stays open, the faulty
// field has the focus with its text selected).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "experiment/session/study_facts.h"
#include "experiment/session/subject_dialog.h"
#include "hooks.h"
#include "message_box_recorder.h"
#include "platform/translation.h"
#include "res/resources.h"
#include "temp_dir.h"

namespace {

using namespace std::string_literals;

struct Refusal {
  int focusedControl = 0;
  bool textSelected = false;
};

class SubjectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dialog.m_subjectId = "SBJ0000";
    m_dialog.m_randomSeed = 7;
  }
  void TearDown() override { platform::testing::SetDialogDriver({}); }

  // Types both fields and clicks OK once. A dialog that refused stays open
  // and is then cancelled, so the result tells whether OK was taken; where
  // the focus was after the refusal goes into m_refusal.
  bool TypeAndClickOk(const std::string& subjectId, const std::string& seed) {
    platform::testing::SetDialogDriver([&](platform::Dialog& dialog) {
      dialog.SetControlText(IDC_SUBJECT_ID, subjectId);
      dialog.SetControlText(IDC_RANDOM_SEED, seed);
      dialog.ClickButton(IDOK);
      m_refusal.focusedControl = dialog.FocusedControl();
      m_refusal.textSelected = dialog.IsAllTextSelected(m_refusal.focusedControl);
    });
    return m_dialog.RunModal();
  }

  SubjectDialog m_dialog{nullptr};
  MessageBoxRecorder m_messages;
  Refusal m_refusal;
};

TEST_F(SubjectDialogTest, FieldsShowTheCurrentSubjectIdAndSeed) {
  m_dialog.m_subjectId = "青いソファ";
  m_dialog.m_randomSeed = -12;
  std::string shownId;
  std::string shownSeed;
  platform::testing::SetDialogDriver([&](platform::Dialog& dialog) {
    shownId = dialog.ControlText(IDC_SUBJECT_ID);
    shownSeed = dialog.ControlText(IDC_RANDOM_SEED);
    dialog.ClickButton(IDOK);
  });
  EXPECT_TRUE(m_dialog.RunModal());
  EXPECT_EQ(shownId, "青いソファ");
  EXPECT_EQ(shownSeed, "-12");
  EXPECT_EQ(m_dialog.m_subjectId, "青いソファ") << "unchanged fields give back the same values";
  EXPECT_EQ(m_dialog.m_randomSeed, -12);
}

TEST_F(SubjectDialogTest, SeedIsReadAsADecimalIntegerAtTheStartOfTheField) {
  const struct {
    std::string typed;
    std::int32_t seed;
  } cases[] = {
      {"12", 12},
      {"12abc", 12},
      {"  -5", -5},
      {"+7", 7},
      {"\t3 4", 3},
      {"0012", 12},
      {"0", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {std::string(62, ' ') + "9", 9},  // the number starts within the 63 characters read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("seed field \"" + c.typed + "\"");
    m_messages.Clear();
    ASSERT_TRUE(TypeAndClickOk("K01", c.typed));
    EXPECT_EQ(m_dialog.m_randomSeed, c.seed);
    EXPECT_TRUE(m_messages.Texts().empty());
  }
}

TEST_F(SubjectDialogTest, SeedThatIsNoWholeNumberIsRefused) {
  const std::string cases[] = {
      "abc",
      "",
      "   ",
      "x12",
      "+",
      "-",
      "+-3",
      "- 5",
      "１２",  // full-width digits are not digits to "%d"
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      std::string(63, ' ') + "9",  // the number starts beyond the 63 characters read
  };
  for (const std::string& typed : cases) {
    SCOPED_TRACE("seed field \"" + typed + "\"");
    m_messages.Clear();
    EXPECT_FALSE(TypeAndClickOk("K01", typed)) << "the dialog stays open";
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_NE(m_messages.Texts()[0].find("整数"), std::string::npos) << m_messages.Texts()[0];
    EXPECT_EQ(m_refusal.focusedControl, IDC_RANDOM_SEED);
    EXPECT_TRUE(m_refusal.textSelected);
    EXPECT_EQ(m_dialog.m_randomSeed, 7);
    EXPECT_EQ(m_dialog.m_subjectId, "SBJ0000") << "a refusal keeps neither value";
  }
}

TEST_F(SubjectDialogTest, RefusedSeedCanBeCorrected) {
  platform::testing::SetDialogDriver([](platform::Dialog& dialog) {
    dialog.SetControlText(IDC_RANDOM_SEED, "abc");
    dialog.ClickButton(IDOK);
    dialog.SetControlText(IDC_RANDOM_SEED, "5");
    dialog.ClickButton(IDOK);
  });
  EXPECT_TRUE(m_dialog.RunModal());
  EXPECT_EQ(m_dialog.m_randomSeed, 5);
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

// The longest subject ID leaves room in a file name for the dated file of a
// pilot's practice, "<ID>-pilot-practice-YYYYMMDD-hhmmss-NN.csv": 217 bytes
// of UTF-8.
std::string Repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST_F(SubjectDialogTest, SubjectIdsThatNameAFileAreKept) {
  // "ソ" is 0x83 0x5C: its second byte is no backslash.
  // Near the companion files' endings without being one of them.
  const std::string cases[] = {"K01",
                               "被験者01",
                               "青いソファ",
                               "a.b",
                               "...",
                               "K 01",
                               "K　01",
                               "①",
                               "ｶﾅ",
                               "K01-timings",
                               "timing",
                               "K01-pilot2",
                               "K01-2026121-143005",
                               "K01-20261215-14300",
                               "K01-20261215_143005",
                               std::string(217, 'K'),
                               Repeated("被", 72)};
  for (const std::string& typed : cases) {
    SCOPED_TRACE("subject ID \"" + typed + "\"");
    m_messages.Clear();
    ASSERT_TRUE(TypeAndClickOk(typed, "1"));
    EXPECT_EQ(m_dialog.m_subjectId, typed);
    EXPECT_TRUE(m_messages.Texts().empty());
  }
}

// The wave dash and the full-width tilde are one character in code page 932:
// either typed names the file the results file's cells name, "K～01.csv".
TEST_F(SubjectDialogTest, SubjectIdIsKeptAsTheResultsFileSpellsIt) {
  for (const std::string typed : {"K〜01", "K～01"}) {
    SCOPED_TRACE("subject ID \"" + typed + "\"");
    ASSERT_TRUE(TypeAndClickOk(typed, "1"));
    EXPECT_EQ(m_dialog.m_subjectId, "K～01");
  }
}

TEST_F(SubjectDialogTest, SubjectIdThatCannotNameTheResultsFileIsRefused) {
  const struct {
    std::string typed;
    std::string messagePart;
  } cases[] = {
      {"K/01", "「/」"},
      {"K\\01", "「\\」"},
      {"K¥01", "「/」"},  // the yen sign is 0x5C in code page 932
      {"/", "「/」"},
      {"K,01", "コンマ"},
      // A reader of the results file takes a quote as the start of a quoted
      // cell that runs over the commas, at the start of the cell or inside.
      {"\"K01", "「\"」"},
      {"K\"01", "「\"」"},
      {"K01\"", "「\"」"},
      {"K\t01", "制御文字"},
      {"K\x7F", "制御文字"},
      {"\x1B", "制御文字"},
      {".", "「.」"},
      {"..", "「.」"},
      {"K😀", "シフトJIS"},
      {"한국", "シフトJIS"},
      {std::string(218, 'K'), "長すぎます"},
      {Repeated("被", 73), "長すぎます"},  // 219 bytes of UTF-8 in the file name
      {"", "入力してください"},
      {"   ", "入力してください"},
      {" \t ", "入力してください"},
      {"　　", "入力してください"},  // full-width blanks only
      // Blanks at either end: " K01" would be another subject than "K01".
      {" K01", "最初と最後に空白"},
      {"K01 ", "最初と最後に空白"},
      {"　K01", "最初と最後に空白"},
      {"K01　", "最初と最後に空白"},
      // Another subject's companion files: K01's timing log, pilot, practice
      // and report, and the dated files K01's lines go to when K01.csv fails.
      {"K01-timing", "-timing"},
      {"K01-pilot", "-timing"},
      {"K01-practice", "-timing"},
      {"K01-report", "-timing"},
      {"K01-Timing", "-timing"},
      {"K01-pilot-timing", "-timing"},
      {"K01-20261215-143005", "-日付-時刻"},
      {"K01-20261215-143005-2", "-日付-時刻"},
      {"-00000000-000000", "-日付-時刻"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("subject ID \"" + c.typed + "\"");
    m_messages.Clear();
    EXPECT_FALSE(TypeAndClickOk(c.typed, "1")) << "the dialog stays open";
    ASSERT_EQ(m_messages.Texts().size(), 1u);
    EXPECT_NE(m_messages.Texts()[0].find(c.messagePart), std::string::npos) << m_messages.Texts()[0];
    EXPECT_NE(m_messages.Texts()[0].find("Subject ID"), std::string::npos) << m_messages.Texts()[0];
    EXPECT_EQ(m_refusal.focusedControl, IDC_SUBJECT_ID);
    EXPECT_TRUE(m_refusal.textSelected);
    EXPECT_EQ(m_dialog.m_subjectId, "SBJ0000");
    EXPECT_EQ(m_dialog.m_randomSeed, 7);
  }
}

TEST_F(SubjectDialogTest, SubjectIdIsCheckedBeforeTheSeed) {
  EXPECT_FALSE(TypeAndClickOk("K,01", "abc"));
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(m_refusal.focusedControl, IDC_SUBJECT_ID);
}

// A results file's data lines for an experiment of three trials written at
// `time`.
std::string ThreeTrialsAt(const std::string& subject, const std::string& time) {
  std::string lines;
  for (int trial = 1; trial <= 3; ++trial)
    lines +=
        subject + ",2026/12/16," + time + "," + std::to_string(trial) + ",Critical, 1, Sweet,Animal,a,b,1,0,400,1\r\n";
  return lines;
}

// Under the study, the dialog says which seed orders this experiment and
// what the typed one will do, and what the results file of the subject ID in
// the field already holds, as it is typed: a new subject's file is new; a
// subject with two experiments sees them and the last one's date and time,
// and that this one joins them; a pilot's file is its own.
TEST_F(SubjectDialogTest, TheFactsSayWhichSeedOrdersThisExperimentAndWhatTheSubjectsFileHolds) {
  TempWorkingDir folder;
  WriteBytes("K02.csv", "Subject,Date,Time,Trial,TrType,TrNo,LStim,RStim,LFile,RFile,TgtSide,Resp,RT,Error\r\n" +
                            ThreeTrialsAt("K02", "10:00:00") + ThreeTrialsAt("K02", "10:30:05"));
  WriteBytes("K03-pilot.csv", ThreeTrialsAt("K03", "11:00:00"));
  platform::SetLanguage("en");
  const struct {
    const char* typed;
    bool pilot;
    std::string fileLine;  // empty: no such line
  } cases[] = {
      {"K01", false, "Results file K01.csv is new: this experiment makes it."},
      {"K02", false,
       "Results file K02.csv already holds 2 experiments, the last of 2026/12/16 10:30:05: this one will be "
       "appended to it."},
      {"K02", true, "Results file K02-pilot.csv is new: this experiment makes it."},
      {"K03", true,
       "Results file K03-pilot.csv already holds 1 experiment, of 2026/12/16 11:00:00: this one will be appended to "
       "it."},
      {"K,01", false, ""},
  };
  SetUpValues stored;
  stored.order.SeedUsed = 5;
  m_dialog.m_studyFacts = SeedFact(stored);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.pilot ? " (pilot)" : ""));
    m_dialog.m_subjectFacts = [&c](const std::string& subject) { return SubjectFileFact(subject, c.pilot); };
    std::string shown;
    platform::testing::SetDialogDriver([&](platform::Dialog& dialog) {
      dialog.SetControlText(IDC_SUBJECT_ID, c.typed);
      shown = dialog.ControlText(IDC_STUDY_FACTS);
      dialog.ClickButton(IDCANCEL);
    });
    m_dialog.RunModal();
    const std::string seedLine =
        "This experiment's order comes from the seed Brenzil started with, 5. The seed typed here orders the "
        "experiments after the next start of Brenzil.";
    EXPECT_EQ(shown, c.fileLine.empty() ? seedLine : seedLine + "\n" + c.fileLine);
  }
  SetUpValues fromClock;
  fromClock.seedFromClock = true;
  fromClock.order.SeedUsed = 49374;
  EXPECT_EQ(SeedFact(fromClock),
            "This experiment's order comes from the seed Brenzil took from the clock at start-up, 49374. The seed "
            "typed here orders the experiments after the next start of Brenzil.");
  platform::SetLanguage("ja");
  EXPECT_TRUE(m_messages.Texts().empty()) << "nothing is refused for a file that is there";
}

}  // namespace
