// The experimenter's texts in English (language = en in Vorlith.ini) through
// Qt's translator and the compiled translations/brenzil_en.ts: the set-up
// dialog, a message pieced together from several texts, a trigger port's
// reason, the choice read at start-up, and a language the program does not
// know.
#include <gtest/gtest.h>

#include <string>

#include "app/brenzil_app.h"
#include "app/settings_store.h"
#include "experiment/design/study.h"
#include "experiment/session/subject_dialog.h"
#include "experiment/trial/trigger_port.h"
#include "hooks.h"
#include "message_box_recorder.h"
#include "platform/dialog.h"
#include "platform/translation.h"
#include "res/resources.h"
#include "temp_dir.h"

namespace {

class LanguageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    platform::SetLanguage("ja");
    platform::testing::SetDialogDriver({});
    g_settings = SettingsStore{};
  }
};

TEST_F(LanguageTest, JapaneseIsTheTextAsWrittenAndEnglishItsTranslation) {
  ASSERT_TRUE(platform::SetLanguage("en"));
  EXPECT_EQ(platform::Tr("キーを押すと始まります。"), "Press Enter or Space to begin.");
  EXPECT_EQ(platform::Tr("a text without a translation"), "a text without a translation");
  ASSERT_TRUE(platform::SetLanguage("ja"));
  EXPECT_EQ(platform::Tr("キーを押すと始まります。"), "キーを押すと始まります。");
  EXPECT_FALSE(platform::SetLanguage("fr"));
  EXPECT_EQ(platform::Tr("キーを押すと始まります。"), "キーを押すと始まります。");
}

// A message is translated whole and its names put in where each language
// wants them; a name that holds "%2" (a subject ID, a file name) is put in
// as it is, never filled in itself.
TEST_F(LanguageTest, AMessageIsTranslatedWholeWithItsNamesPutIn) {
  const std::string japanese = platform::Tr("%1: %2 試行、回答 %3 — %4", {"K%2", "80", "79", "K%2.csv"});
  EXPECT_EQ(japanese, "K%2: 80 試行、回答 79 — K%2.csv");
  ASSERT_TRUE(platform::SetLanguage("en"));
  EXPECT_EQ(platform::Tr("%1: %2 試行、回答 %3 — %4", {"K%2", "80", "79", "K%2.csv"}),
            "K%2: 80 trials, 79 answered — K%2.csv");
  EXPECT_EQ(platform::Tr("ほか %1 個", {}), "and %1 more") << "a number without its argument stays";
}

TEST_F(LanguageTest, TheSetUpDialogAndAMessageInPiecesAreEnglish) {
  ASSERT_TRUE(platform::SetLanguage("en"));
  std::string cancel;
  platform::testing::SetDialogDriver([&](platform::Dialog& dialog) {
    cancel = dialog.ControlText(IDCANCEL);
    dialog.ClickButton(IDCANCEL);
  });
  SubjectDialog dialog(nullptr);
  dialog.RunModal();
  EXPECT_EQ(cancel, "Cancel");

  StudySettings tooShort;
  tooShort.intervals.pictureMs = 50;
  const StudySettingsCheck check = CheckStudySettings(tooShort);
  EXPECT_FALSE(check.Passes());
  EXPECT_EQ(check.refusal,
            "The experiment cannot start, because these settings in Vorlith.ini cannot be used:\n"
            "picture_ms = 50 (a whole number of milliseconds from 100 to 10000)");
}

// The reason comes from the serial port and is worded by the experiment: it
// must be translated with the message around it.
TEST_F(LanguageTest, ATriggerPortsReasonIsEnglishWithItsMessage) {
  ASSERT_TRUE(platform::SetLanguage("en"));
  TriggerSettings settings;
  settings.port = "/dev/brenzil-no-such-tty";
  const TriggerPortOpening opening = OpenTriggerPort(settings);
  EXPECT_FALSE(opening.Open());
  EXPECT_NE(opening.refusal.find("\nReason: there is no such device (check the connection and the name)"),
            std::string::npos)
      << opening.refusal;
}

struct StartUpCase {
  const char* name;
  const char* file;
  const char* start;  // what the start message says then
  int boxes;          // messages at start-up
};

class LanguageAtStartUp : public LanguageTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(LanguageAtStartUp, ComesFromTheSettingsFile) {
  const StartUpCase& c = GetParam();
  TempWorkingDir folder;
  WriteBytes("Vorlith.ini", c.file);
  MessageBoxRecorder boxes;
  BrenzilApp app;
  ASSERT_TRUE(app.Start());
  EXPECT_EQ(platform::Tr("キーを押すと始まります。"), c.start);
  ASSERT_EQ(static_cast<int>(boxes.Texts().size()), c.boxes);
  if (c.boxes == 1) {
    EXPECT_NE(boxes.Texts()[0].find("language = fr"), std::string::npos) << boxes.Texts()[0];
  }
  app.m_mainWnd->PostClose();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LanguageAtStartUp,
                         ::testing::Values(StartUpCase{"Absent", "subject = S01\r\n", "キーを押すと始まります。", 0},
                                           StartUpCase{"English", "language = en\r\n", "Press Enter or Space to begin.",
                                                       0},
                                           StartUpCase{"Unknown", "language = fr\r\n", "キーを押すと始まります。", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
