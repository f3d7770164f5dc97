// A lab's own study in Vorlith.ini: the intervals read from the settings,
// their bounds, and a setting out of them stopping the Start command before
// set-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/settings_store.h"
#include "app/study_settings.h"
#include "experiment/design/study.h"
#include "experiment_fixture.h"

namespace {

// Reads the trial intervals from a settings store, checks them against their bounds and follows a
// bad one up to the Start command. The first two tests work on local stores and plain structs,
// while the fixture test writes to the global g_settings, which its TearDown must put back. A bad
// interval comes back as a text naming key, value and range, and an empty text means that both are
// in bounds.
TEST(StudySettingsFile, AbsentKeysKeepTheProcedureAsItIsAndPresentOnesAreRead) {
  SettingsStore none;
  const StudySettings defaults = StudySettingsFrom(none);
  EXPECT_EQ(defaults.intervals.pictureMs, 3000);
  EXPECT_EQ(defaults.intervals.blankMs, 1000);

  SettingsStore lab;
  ASSERT_TRUE(lab.LoadBytes("picture_ms = 500\r\nblank_ms = 0\r\n"));
  const StudySettings read = StudySettingsFrom(lab);
  EXPECT_EQ(read.intervals.pictureMs, 500);
  EXPECT_EQ(read.intervals.blankMs, 0);
}

TEST(StudySettingsBounds, TheEdgesAreInsideAndOneBeyondIsNamed) {
  // Each interval pair is pictureMs, then blankMs, so {99, 1000} fails on the picture alone, one
  // below its lower edge of 100.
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
    settings.intervals = intervals;
    EXPECT_EQ(StudySettingOutOfBounds(settings), said);
  }
}

class IntervalOutOfBounds : public ExperimentFixture {
 protected:
  void TearDown() override {
    // g_settings outlives the test, so the 50 set below would otherwise reach the next test in the
    // same process.
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
};

TEST_F(IntervalOutOfBounds, IsNamedWithTheFileAndNothingStarts) {
  g_settings.SetString("picture_ms", "50");
  AnswerSetUp("K01");
  Start();
  EXPECT_EQ(m_setUpDialogs, 0) << "no set-up with an interval out of bounds";
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find("Vorlith.ini"), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_NE(m_boxes.Texts()[0].find("picture_ms = 50"), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_FALSE(g_experimentWindow.HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K01.csv"));
}

}  // namespace
