// A lab's own study in Vorlith.ini: the intervals read from the settings,
// their bounds, and a setting out of them stopping the Start command before
// set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "app/study_settings.h"
#include "experiment/design/study.h"
#include "experiment_fixture.h"

namespace {

// Follows a study setting from its text in a SettingsStore to the refusal the experimenter sees.
// StudySettingsFrom reads the entries or keeps the defaults, StudySettingProblems gives one quoted
// line for each unusable setting, and CheckStudySettings joins those lines into one message. The
// last test goes through the Start command itself and the global g_settings, which its fixture has
// to empty again afterwards.
TEST(StudySettingsFile, AbsentKeysKeepTheProcedureAsItIsAndPresentOnesAreRead) {
  SettingsStore none;
  const StudySettings defaults = StudySettingsFrom(none);
  EXPECT_EQ(defaults.intervals.pictureMs, 3000);
  EXPECT_EQ(defaults.intervals.blankMs, 1000);

  SettingsStore lab;
  // Parses the text straight from memory, so no file or temporary folder is needed.
  ASSERT_TRUE(lab.LoadBytes("picture_ms = 500\r\nblank_ms = 0\r\n"));
  const StudySettings read = StudySettingsFrom(lab);
  EXPECT_EQ(read.intervals.pictureMs, 500);
  EXPECT_EQ(read.intervals.blankMs, 0);
}

TEST(StudySettingsBounds, TheEdgesAreInsideAndOneBeyondIsNamed) {
  // An empty text stands for no problem. Both bounds are inclusive: 100 passes for the picture and
  // 99 does not.
  const std::vector<std::pair<TrialIntervals, std::string>> cases = {
      {{100, 0}, ""},
      {{10000, 10000}, ""},
      {{99, 1000}, "picture_ms = 99（100～10000 ミリ秒）"},
      {{10001, 1000}, "picture_ms = 10001（100～10000 ミリ秒）"},
      {{3000, -1}, "blank_ms = -1（0～10000 ミリ秒）"},
      {{3000, 10001}, "blank_ms = 10001（0～10000 ミリ秒）"},
  };
  for (const auto& [intervals, said] : cases) {
    SCOPED_TRACE(std::to_string(intervals.pictureMs) + "/" + std::to_string(intervals.blankMs));
    StudySettings settings;
    // The other settings keep their defaults, which must pass too, or the list would hold more
    // than the expected line.
    settings.intervals = intervals;
    EXPECT_EQ(StudySettingProblems(settings), said.empty() ? std::vector<std::string>{} : std::vector{said});
  }
}

// The new settings take a whole decimal number and nothing else; the box
// quotes the value as the file writes it, not as a lenient reading would
// have taken it.
TEST(StudySettingsStrict, AValueThatIsNoWholeNumberInBoundsIsQuotedAsWritten) {
  // SetString stores the value without the trimming a load would do, which is how " 1000" and "2 "
  // keep their spaces. 99999999999 must be quoted in full, not as a clamped 2147483647.
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"blank_ms", "abc"},
      {"blank_ms", "1,000"},
      {"blank_ms", " 1000"},
      {"blank_ms", "1e3"},
      {"blank_ms", "-1"},
      {"blank_ms", "10001"},
      {"blank_ms", "+5"},
      {"blank_ms", ""},
      {"picture_ms", "abc"},
      {"picture_ms", "99999999999"},
      {"practice_trials", "four"},
      {"practice_trials", "2 "},
      {"viewing_distance_cm", "9"},
      {"viewing_distance_cm", "501"},
      {"viewing_distance_cm", "57.5"},
      {"viewing_distance_cm", "-60"},
  };
  const std::map<std::string, std::string> bounds = {{"blank_ms", "（0～10000 ミリ秒）"},
                                                     {"picture_ms", "（100～10000 ミリ秒）"},
                                                     {"practice_trials", "（0～40 試行）"},
                                                     {"viewing_distance_cm", "（10～500 cm、または 0 で指定なし）"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + c.value + "\"");
    SettingsStore file;
    file.SetString(c.key, c.value);
    const StudySettingsCheck check = CheckStudySettings(StudySettingsFrom(file));
    EXPECT_FALSE(check.Passes());
    // The whole message is compared, so it also shows that the settings absent from the store
    // raise no complaint.
    EXPECT_EQ(check.refusal, "Vorlith.ini の次の設定が使えないため、実験を始められません:\n" + std::string(c.key) +
                                 " = " + c.value + bounds.at(c.key));
  }
  SettingsStore good;
  // The first three values sit exactly on a bound, so an exclusive comparison would refuse them.
  for (const auto& [key, value] :
       {std::pair{"picture_ms", "100"}, {"blank_ms", "0"}, {"practice_trials", "40"}, {"viewing_distance_cm", "57"}})
    good.SetString(key, value);
  const StudySettings read = StudySettingsFrom(good);
  EXPECT_TRUE(StudySettingProblems(read).empty());
  EXPECT_EQ(read.practiceTrials, 40);
  EXPECT_EQ(read.viewingDistanceCm, 57);
  SettingsStore none;
  // 0 lies below the lower bound of 10 but is accepted as its own case, and an absent key gives
  // the same 0.
  none.SetString("viewing_distance_cm", "0");
  EXPECT_TRUE(StudySettingProblems(StudySettingsFrom(none)).empty()) << "0: no distance given";
  EXPECT_EQ(StudySettingsFrom(SettingsStore{}).viewingDistanceCm, 0);
}

// Every setting that cannot be used is named in the one message: the first
// does not hide the others.
TEST(StudySettingsStrict, EveryBadSettingIsNamedInOneBox) {
  SettingsStore file;
  // 50 is under 100 and 41 is over 40, while the 500 between them is fine and must not be listed.
  file.SetString("picture_ms", "50");
  file.SetString("blank_ms", "500");
  file.SetString("practice_trials", "41");
  const StudySettingsCheck check = CheckStudySettings(StudySettingsFrom(file));
  EXPECT_FALSE(check.Passes());
  EXPECT_EQ(check.refusal,
            "Vorlith.ini の次の設定が使えないため、実験を始められません:\n"
            "picture_ms = 50（100～10000 ミリ秒）\npractice_trials = 41（0～40 試行）");
}

class IntervalOutOfBounds : public ExperimentFixture {
 protected:
  void TearDown() override {
    // g_settings outlives the test, and a bad interval left in it would stop Start in later tests
    // of the same process.
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
};

TEST_F(IntervalOutOfBounds, IsNamedWithTheFileAndNothingStarts) {
  g_settings.SetString("picture_ms", "50");
  AnswerSetUp("K01");
  Start();
  EXPECT_EQ(m_setUpDialogs, 0) << "no set-up with an interval out of bounds";
  // Ends the test unless there is exactly one box, since the lines below read the first text.
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find("Vorlith.ini"), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_NE(m_boxes.Texts()[0].find("picture_ms = 50"), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K01.csv"));
}

}  // namespace
