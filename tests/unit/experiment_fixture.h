// Whole experiments through the Start command, for the tests of the driver
// and of the journal: the pictures on disk, the set-up answered, a fast
// clock for the scripted participant, the main frame, and message boxes
// answered and recorded, all in a fresh working folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "display/picture_path.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/session/set_up_values.h"
#include "experiment/session/subject_dialog.h"
#include "hooks.h"
#include "input/experiment_window.h"
#include "message_box_recorder.h"
#include "platform/dialog.h"
#include "platform/jpeg_encoder.h"
#include "platform/system.h"
#include "res/resources.h"
#include "temp_dir.h"

// Every picture of the catalogue as a small grey card, so that the check at
// Start passes and each trial loads real files.
inline void WriteAllPictures() {
  std::filesystem::create_directory("stim");
  const std::vector<std::uint32_t> pixels(64 * 48, 0xFF808080u);
  for (const std::string& name : g_catalogue.AllNames())
    ASSERT_TRUE(platform::WriteJpegFile(PicturePath(name), pixels.data(), 64, 48, 64 * 4, 90));
}

// The results file's lines, without their CR LF.
inline std::vector<std::string> ResultLines(const std::string& fileName) {
  std::istringstream in(ReadBytes(fileName));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The last three columns of a data line: Resp, RT, Error.
inline std::string Answer(const std::string& line) {
  std::size_t at = line.size();
  for (int commas = 0; commas < 3; ++commas) at = line.rfind(',', at - 1);
  return line.substr(at + 1);
}

// The cursor's display count, read without changing it.
inline int CursorCount() {
  ShowCursor(false);
  return ShowCursor(true);
}

class ExperimentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace std::chrono_literals;
    WriteAllPictures();
    SetClockMillisecondForTesting(20us);
    // As a start-up with the stored seed 7: the run's first set-up is next.
    m_setUp.order.SeedUsed = SeedAtStartUp(g_random, 7);
  }

  void TearDown() override {
    using namespace std::chrono_literals;
    platform::testing::SetDialogDriver({});
    SetClockMillisecondForTesting(1ms);
  }

  // The experimenter types `subject` and presses OK, or presses Cancel.
  void AnswerSetUp(const std::string& subject, bool ok = true) {
    platform::testing::SetDialogDriver([subject, ok, this](platform::Dialog& dialog) {
      ++m_setUpDialogs;
      dialog.SetControlText(IDC_SUBJECT_ID, subject);
      dialog.ClickButton(ok ? IDOK : IDCANCEL);
    });
  }

  // The Start command, as the menu gives it.
  void Start() { m_frame.Command(ID_EXPERIMENT_START); }

  void ExpectBackAtTheMainFrame() {
    EXPECT_FALSE(m_frame.ExperimentScreen().HasWindow()) << "the experiment window stayed";
    EXPECT_EQ(platform::FocusWindow(), &m_frame) << "the main frame should have the keys again";
    EXPECT_EQ(CursorCount(), m_cursorAtStart) << "the cursor was hidden and shown out of balance";
  }

  TempWorkingDir m_folder;
  MessageBoxRecorder m_boxes;
  SetUpValues m_setUp;
  MainFrame m_frame{m_setUp};
  int m_setUpDialogs = 0;
  int m_cursorAtStart = CursorCount();
};
