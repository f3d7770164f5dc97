// The set-up of an experiment, with the dialog driven offscreen: which table
// each generator state gives, what OK keeps, that cancel changes and draws
// nothing, and that set-ups in one run continue the generator.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/trial_list.h"
#include "experiment/session/set_up_values.h"
#include "experiment/session/setup_experiment.h"
#include "hooks.h"
#include "message_box_recorder.h"
#include "platform/cp932.h"
#include "platform/dialog.h"
#include "res/resources.h"
#include "trial_table_checks.h"

namespace {

// Seeded with 1 and two draws discarded, as start-up does with the stored
// seed 1 (worked out apart from the program, by the same rule).
constexpr ExpectedRow kSeedOneAfterStartUp[] = {
    {0, 1, 8, 1, "チョコレート", "熊", 0},      {1, 1, 8, 1, "チョコレート", "熊", 1},
    {2, 1, 14, 0, "シロクマ", "マシュマロ", 0}, {3, 1, 13, 1, "ショートケーキ", "金魚", 1},
    {4, 1, 4, 1, "ドーナツ_2", "ひよこ_2", 1},  {79, 1, 2, 1, "赤ケーキ", "テントウムシ", 0},
};

void ClickOk(platform::Dialog& dialog) { dialog.ClickButton(IDOK); }
void ClickCancel(platform::Dialog& dialog) { dialog.ClickButton(IDCANCEL); }

// The strings are captured by value because the returned driver runs later, when the temporaries
// passed in, such as those in the cancel cases, are already gone.
std::function<void(platform::Dialog&)> TypeAndClickOk(const std::string& subjectId, const std::string& seed) {
  return [=](platform::Dialog& dialog) {
    dialog.SetControlText(IDC_SUBJECT_ID, subjectId);
    dialog.SetControlText(IDC_RANDOM_SEED, seed);
    dialog.ClickButton(IDOK);
  };
}

// Takes the generator by value, so building the table advances only the copy and the caller's
// generator, often a saved state of g_random, stays where it was.
TrialTable TableFrom(RandomGenerator generator) {
  TrialTable table;
  BuildTrialTable(g_catalogue, generator, table);
  return table;
}

// Two generators are in the same state when they go on alike.
void ExpectSameState(RandomGenerator actual, RandomGenerator expected) {
  // Both parameters are copies, so these four draws shift neither g_random nor the saved state a
  // test goes on using.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(actual.Draw(), expected.Draw()) << "draw " << i << " from here on";
}

// Returns an advanced copy; to move g_random itself, the result must be assigned back to it.
RandomGenerator AfterDraws(RandomGenerator generator, int draws) {
  for (int i = 0; i < draws; ++i) generator.Draw();
  return generator;
}

// Set-up draws from the global g_random, so each test seeds it first and the fixture puts the
// earlier state back afterwards. The values and the trials live as long as one test, so a second
// set-up in the same test starts from what the first one left.
class SetupExperimentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::testing::SetDialogDriver({});
    g_random = m_savedGenerator;
  }

  // The driver must be in place before SetupExperiment opens the dialog. The result is 1 when OK
  // was taken and 0 when the dialog was cancelled.
  int SetUpExperimentActingAs(std::function<void(platform::Dialog&)> experimenter) {
    platform::testing::SetDialogDriver(std::move(experimenter));
    return SetupExperiment(m_values, m_trials);
  }

  MessageBoxRecorder m_messages;
  SetUpValues m_values;
  TrialTable m_trials;

 private:
  // Copied while the fixture is constructed, which is before the test body reseeds g_random.
  RandomGenerator m_savedGenerator = g_random;
};

TEST_F(SetupExperimentTest, WorkedExampleFromSeedOneWithNoDrawSince) {
  g_random.Seed(1);
  const RandomGenerator before = g_random;
  ASSERT_EQ(SetUpExperimentActingAs(ClickOk), 1);
  ExpectRows(m_trials, kSeedOneWorkedExample);
  // One set-up takes exactly 160 draws; one more or fewer would shift the table of every later
  // set-up in the run.
  ExpectSameState(g_random, AfterDraws(before, 160));
}

TEST_F(SetupExperimentTest, SeedOneAfterStartUpsTwoDiscardedDraws) {
  SeedAtStartUp(g_random, 1);
  ASSERT_EQ(SetUpExperimentActingAs(ClickOk), 1);
  ExpectRows(m_trials, kSeedOneAfterStartUp);
}

TEST_F(SetupExperimentTest, EveryGeneratorStateGivesItsOwnTableOfTheDesign) {
  const struct {
    std::uint32_t seed;
    int drawsBefore;
  } states[] = {{1, 2}, {0, 0}, {31337, 2}, {0xFFFFFFFF, 2}, {0x80000000, 5}};
  for (const auto& state : states) {
    SCOPED_TRACE("seed " + std::to_string(state.seed) + " after " + std::to_string(state.drawsBefore) + " draws");
    g_random.Seed(state.seed);
    // The state is a seed plus a number of draws: {0x80000000, 5} seeds with the top bit set and
    // then moves five draws on.
    g_random = AfterDraws(g_random, state.drawsBefore);
    const RandomGenerator before = g_random;
    ASSERT_EQ(SetUpExperimentActingAs(ClickOk), 1);
    ExpectDesignInvariants(m_trials);
    EXPECT_TRUE(SameTable(m_trials, TableFrom(before))) << "the same generator state gives the same table";
    ExpectSameState(g_random, AfterDraws(before, 160));
  }
}

TEST_F(SetupExperimentTest, OkKeepsSubjectIdAndSeedButDoesNotReseed) {
  SeedAtStartUp(g_random, 1);
  // The seed is read from the start of the field, so "42abc" gives 42. The rows checked below are
  // still those of seed 1, which shows that 42 was only stored.
  ASSERT_EQ(SetUpExperimentActingAs(TypeAndClickOk("被験者01", "42abc")), 1);
  EXPECT_EQ(m_values.subjectId, "被験者01");
  EXPECT_EQ(m_values.randomSeed, 42);
  ExpectRows(m_trials, kSeedOneAfterStartUp);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(SetupExperimentTest, CancelChangesNothingAndDrawsNothing) {
  const struct {
    const char* name;
    std::function<void(platform::Dialog&)> experimenter;
  } cancels[] = {
      {"the cancel button",
       [](platform::Dialog& dialog) {
         dialog.SetControlText(IDC_SUBJECT_ID, "K99");
         dialog.SetControlText(IDC_RANDOM_SEED, "99");
         ClickCancel(dialog);
       }},
      {"closed after a refused seed", TypeAndClickOk("K99", "abc")},
      {"closed after a refused subject ID", TypeAndClickOk("K/99", "99")},
  };
  SeedAtStartUp(g_random, 5);
  ASSERT_EQ(SetUpExperimentActingAs(TypeAndClickOk("K01", "5")), 1);
  // Makes the table differ from a freshly built one, so a cancel that rebuilt or cleared the
  // trials would show.
  m_trials[0].Resp = 1;  // the previous experiment's answers
  m_trials[0].RT = 431;
  const TrialTable previous = m_trials;
  for (const auto& cancel : cancels) {
    SCOPED_TRACE(cancel.name);
    // Taken again for each case, so a shifted generator is reported under the cancel that shifted
    // it.
    const RandomGenerator before = g_random;
    EXPECT_EQ(SetUpExperimentActingAs(cancel.experimenter), 0);
    EXPECT_EQ(m_values.subjectId, "K01");
    EXPECT_EQ(m_values.randomSeed, 5);
    EXPECT_TRUE(SameTable(m_trials, previous));
    ExpectSameState(g_random, before);
  }
}

TEST_F(SetupExperimentTest, NextSetUpInTheRunContinuesTheGenerator) {
  SeedAtStartUp(g_random, 1);
  ASSERT_EQ(SetUpExperimentActingAs(ClickOk), 1);
  const TrialTable first = m_trials;
  ASSERT_EQ(SetUpExperimentActingAs(ClickCancel), 0);  // shifts nothing
  ASSERT_EQ(SetUpExperimentActingAs(ClickOk), 1);
  RandomGenerator fresh;
  fresh.Seed(1);
  // Two draws discarded at start-up and 160 for the first set-up put the second one 162 draws
  // after seed 1; the cancel in between adds none.
  EXPECT_TRUE(SameTable(m_trials, TableFrom(AfterDraws(fresh, 2 + 160))));
  EXPECT_FALSE(SameTable(m_trials, first));
  ExpectDesignInvariants(m_trials);
}

}  // namespace
