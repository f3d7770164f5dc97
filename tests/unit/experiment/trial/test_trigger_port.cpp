// The trigger port through a pseudo-terminal standing in for the trigger
// box: the bytes and their order, with and without a pulse; the code byte
// going out before the marker key; a port that cannot be opened stopping
// the Start command before set-up; the trigger settings kept at exit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/brenzil_app.h"
#include "app/settings_store.h"
#include "app/trigger_settings.h"
#include "experiment/trial/marker_keys.h"
#include "experiment/trial/trigger_port.h"
#include "experiment_fixture.h"
#include "pseudo_terminal.h"

namespace {

using namespace std::chrono_literals;

// One row of the byte tests. The codes and the pulse go into the port's settings, and `expected`
// is everything the box received, so a missing, extra or misplaced zero fails the row.
struct BytesCase {
  const char* name;
  // A pulse of 0 sends no zero bytes at all; with any longer pulse each code is followed by one.
  std::int32_t pictureCode, probeCode, pulseMs;
  std::chrono::milliseconds gap;  // between the two markers
  std::vector<int> expected;      // after the port is closed
};

class TriggerBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(TriggerBytes, ArriveInTheirOrder) {
  const BytesCase& c = GetParam();
  PseudoTerminal box;
  ASSERT_TRUE(box.Ready());
  TriggerSettings settings;
  settings.port = box.Device();
  settings.pictureCode = c.pictureCode;
  settings.probeCode = c.probeCode;
  settings.pulseMs = c.pulseMs;
  ASSERT_TRUE(OpenTriggerPort(settings).open);
  const std::int64_t picture = SendTrigger(Marker::Picture);
  std::this_thread::sleep_for(c.gap);
  const std::int64_t probe = SendTrigger(Marker::Probe);
  // Closing pays a zero that is still owed, so it has to come before the bytes are read: in the
  // 10000 ms row the final 0 is sent here.
  CloseTriggerPort();
  EXPECT_NE(picture, kNoTrigger);
  // The stamps must grow strictly, even in the row with no gap between the markers.
  EXPECT_GT(probe, picture);
  EXPECT_EQ(box.Bytes(), c.expected);
}

// In the second row the zero for code 1 falls due after 5 ms, well inside the 100 ms gap, so it
// precedes 255, the highest code allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerBytes,
    ::testing::Values(BytesCase{"DefaultCodesStayOnTheLine", 83, 69, 0, 20ms, {83, 69}},
                      BytesCase{"EachCodeIsFollowedByAZeroAfterThePulse", 1, 255, 5, 100ms, {1, 0, 255, 0}},
                      // A pulse longer than the gap: the owed zero goes out just before
                      // the next code, and the last one when the port closes.
                      BytesCase{"AZeroStillOwedGoesOutBeforeTheNextCode", 83, 69, 10000, 0ms, {83, 0, 69, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerMarker, TheCodeGoesOutBeforeTheKeyAndWithoutAPortNothingIsStamped) {
  PseudoTerminal box;
  ASSERT_TRUE(box.Ready());
  TriggerSettings settings;
  settings.port = box.Device();
  ASSERT_TRUE(OpenTriggerPort(settings).open);
  // No codes were set above, so the probe goes out with its default, 69.
  const MarkerSent sent = OnsetMarker(Marker::Probe).Sent();
  CloseTriggerPort();
  EXPECT_NE(sent.trigger, kNoTrigger);
  EXPECT_LT(sent.trigger, sent.key) << "the port first: it is the faster path";
  EXPECT_EQ(box.Bytes(), std::vector<int>{69});

  // The port is closed by now: the key must still be sent and stamped, and only the trigger stamp
  // is missing.
  const MarkerSent withoutPort = OnsetMarker(Marker::Picture).Sent();
  EXPECT_EQ(withoutPort.trigger, kNoTrigger);
  EXPECT_NE(withoutPort.key, kNoTrigger);
}

// What the experimenter finds in Vorlith.ini, and what the message must say.
struct UnusableCase {
  const char* name;
  std::string port;  // "pty": a working pseudo-terminal
  // Further settings as key and text, stored over the defaults; empty where the port alone is at
  // fault.
  std::vector<std::pair<std::string, std::string>> more;
  std::string said;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class UnusablePort : public ExperimentFixture, public ::testing::WithParamInterface<UnusableCase> {
 protected:
  void TearDown() override {
    // The settings are global, so a bad port left here would reach the tests that run later.
    g_settings = SettingsStore{};
    ExperimentFixture::TearDown();
  }
};

TEST_P(UnusablePort, IsNamedWithItsReasonAndNothingStarts) {
  const UnusableCase& c = GetParam();
  PseudoTerminal box;
  WriteBytes("not-a-port", "plain text");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  // The pseudo-terminal's path is known only at run time, hence the placeholder in the table.
  const std::string port = c.port == "pty" ? box.Device() : c.port;
  g_settings.SetString("trigger_port", port);
  for (const auto& [key, value] : c.more) g_settings.SetString(key, value);
  // Set-up would be answered with OK if it opened, so a Start that went too far would show as a
  // counted dialog or as K01.csv.
  AnswerSetUp("K01");
  Start();
  EXPECT_EQ(m_setUpDialogs, 0) << "no set-up without the trigger port";
  // Fatal, because the checks below read the first text.
  ASSERT_EQ(m_boxes.Texts().size(), 1u);
  EXPECT_NE(m_boxes.Texts()[0].find("ポート: " + port), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_NE(m_boxes.Texts()[0].find(c.said), std::string::npos) << m_boxes.Texts()[0];
  EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow());
  EXPECT_FALSE(std::filesystem::exists("K01.csv"));
  EXPECT_EQ(SendTrigger(Marker::Picture), kNoTrigger) << "a port was left open";
}

// The "pty" rows have a working port, so only the codes or the pulse can stop Start. The row with
// three bad settings is matched as one run of text, which fixes their order and line breaks too.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnusablePort,
    ::testing::Values(UnusableCase{"NoSuchDevice", "/dev/brenzil-no-such-tty", {}, "そのデバイスがありません"},
                      UnusableCase{"APlainFile", "./not-a-port", {}, "デバイスではありません"},
                      UnusableCase{"AFifo", "./fifo", {}, "デバイスではありません"},
                      UnusableCase{"EveryBadSettingNamed",
                                   "pty",
                                   {{"trigger_picture", "300"}, {"trigger_probe", "0"}, {"trigger_pulse_ms", "-5"}},
                                   "trigger_picture = 300（1～255 のコード）\ntrigger_probe = 0（1～255 のコード）\n"
                                   "trigger_pulse_ms = -5"},
                      UnusableCase{"ACodeOutOfRange", "pty", {{"trigger_picture", "300"}}, "trigger_picture = 300"},
                      UnusableCase{"ANegativePulse", "pty", {{"trigger_pulse_ms", "-5"}}, "trigger_pulse_ms = -5"}),
    [](const auto& info) { return std::string(info.param.name); });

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
  // Posted before Run, so the close is already waiting when the message loop begins and the loop
  // ends by itself.
  app.m_mainWnd->PostClose();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Finish(), 0);
  // Compared byte for byte, so key order, spacing and CR LF must survive as well as the values.
  EXPECT_EQ(ReadBytes("Vorlith.ini"), file);
  g_settings = SettingsStore{};
}

}  // namespace
