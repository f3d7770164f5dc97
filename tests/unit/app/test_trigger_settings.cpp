// The trigger settings in Vorlith.ini: read at start-up, and written back
// at exit as they were.
#include <gtest/gtest.h>

#include <string>

#include "app/brenzil_app.h"
#include "app/settings_store.h"
#include "app/trigger_settings.h"
#include "temp_dir.h"

namespace {

// Starts and ends the whole application around a settings file and compares the file byte for
// byte, so a trigger key that was dropped, moved or reformatted on the way would show.
TEST(TriggerSettingsFile, TheTriggerKeysAreWrittenBackAtExitAsTheyWere) {
  TempWorkingDir folder;
  const std::string file =
      "subject = S01\r\ntrigger_port = /dev/ttyUSB0\r\ntrigger_baud = 9600\r\ntrigger_picture = 10\r\n"
      "trigger_probe = 20\r\ntrigger_pulse_ms = 5\r\nrandom_seed = 3\r\n";
  WriteBytes("Vorlith.ini", file);
  BrenzilApp app;
  ASSERT_TRUE(app.Start());
  const TriggerSettings read = TriggerSettingsFrom(g_settings);
  EXPECT_EQ(read.port, "/dev/ttyUSB0");
  EXPECT_EQ(read.baud, 9600);
  EXPECT_EQ(read.pictureCode, 10);
  EXPECT_EQ(read.probeCode, 20);
  EXPECT_EQ(read.pulseMs, 5);
  // The close has to be posted before Run, which then finds it waiting and returns instead of
  // blocking the test.
  app.m_mainWnd->PostClose();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Finish(), 0);
  EXPECT_EQ(ReadBytes("Vorlith.ini"), file);
  g_settings = SettingsStore{};
}

}  // namespace
