// The main frame and the application object, headless: the menu and its
// command numbers, the About box, ESC, the Start click's central square, and
// start-up and exit with the settings file.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include <optional>
#include <string>
#include <vector>

#include "app/brenzil_app.h"
#include "app/main_frame.h"
#include "app/settings_store.h"
#include "experiment/design/random_generator.h"
#include "experiment/session/set_up_values.h"
#include "hooks.h"
#include "input/experiment_window.h"
#include "platform/dialog.h"
#include "platform/message_queue.h"
#include "platform/system.h"
#include "platform/translation.h"
#include "platform/window/input_seams.h"
#include "res/resources.h"
#include "temp_dir.h"

namespace {

using platform::testing::ChooseMenuItem;

// A main frame whose menu commands are only recorded: it shows which
// command number each item and each click sends, without running what the
// command does.
class CommandRecordingFrame : public MainFrame {
 public:
  explicit CommandRecordingFrame(SetUpValues& setUp) : MainFrame(setUp) {}
  std::vector<platform::CommandId> m_commands;

 protected:
  void OnCommand(platform::CommandId id) override {
    if (id == ID_APP_EXIT || id == ID_APP_ABOUT || id == ID_EXPERIMENT_START) {
      m_commands.push_back(id);
      return;
    }
    MainFrame::OnCommand(id);
  }
};

// Dispatches what waits in the queue, as the application's loop would.
void PumpAll() {
  platform::QueuedMessage msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Every test starts from the program's initial values in an empty folder;
// message boxes and dialogs are answered by the test instead of a person.
class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_settings = SettingsStore{};
    platform::testing::SetMessageBoxResponder([this](const platform::testing::MessageBoxCall& call) {
      m_messageBoxes.push_back(call.text);
      return IDOK;
    });
    PumpAll();
  }
  void TearDown() override {
    platform::testing::SetMessageBoxResponder({});
    platform::testing::SetDialogDriver({});
    PumpAll();
  }

  TempWorkingDir m_dir;
  SetUpValues m_setUp;
  std::vector<std::string> m_messageBoxes;
};

TEST_F(MainFrameTest, MenuHoldsTheItemsInOrderWithThePilotAfterStart) {
  MainFrame frame(m_setUp);
  EXPECT_EQ(platform::testing::MenuItemTexts(frame),
            (std::vector<std::string>{"&File/E&xit", "&Experiment/&Start", "&Experiment/&Pilot", "&Help/&About"}));
}

struct MenuCase {
  const char* popup;
  const char* item;
  platform::CommandId command;
};

class MenuCommand : public MainFrameTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuCommand, ItemSendsItsCommandNumber) {
  CommandRecordingFrame frame(m_setUp);
  ASSERT_TRUE(ChooseMenuItem(frame, GetParam().popup, GetParam().item));
  EXPECT_EQ(frame.m_commands, std::vector<platform::CommandId>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(Items, MenuCommand,
                         ::testing::Values(MenuCase{"&File", "E&xit", 40001}, MenuCase{"&Experiment", "&Start", 40005},
                                           MenuCase{"&Help", "&About", 40002}));

TEST_F(MainFrameTest, FrameCoversTheScreenWithItsTitle) {
  MainFrame frame(m_setUp);
  ASSERT_TRUE(frame.HasWindow());
  const platform::Rect rect = frame.RectOnScreen();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, platform::ScreenRect().right);
  EXPECT_EQ(rect.bottom, platform::ScreenRect().bottom);
}

// The first screen says how to start and which study will run: the
// built-in catalogue, or the catalogue file the settings name.
TEST_F(MainFrameTest, UnderItsTextTheFrameSaysHowToStartAndWhichStudyWillRun) {
  MainFrame frame(m_setUp);
  platform::SetLanguage("en");
  EXPECT_EQ(frame.StartHint(),
            "Experiment → Start, or a click on the text above, starts an experiment (study: the built-in catalogue)");
  g_settings.SetString("catalogue", "studies/faces.csv");
  EXPECT_EQ(frame.StartHint(),
            "Experiment → Start, or a click on the text above, starts an experiment (study: faces.csv)");
  platform::SetLanguage("ja");
  EXPECT_EQ(frame.StartHint(), "Experiment → Start、または中央の文字のクリックで実験を始めます（課題: faces.csv）");
}

TEST_F(MainFrameTest, AboutShowsDialog102OverTheFrameAndNothingElse) {
  MainFrame frame(m_setUp);
  frame.ShowFullScreen();
  std::vector<int> shown;
  platform::testing::SetDialogDriver([&shown](platform::Dialog& dialog) {
    shown.push_back(dialog.Resource().id);
    EXPECT_TRUE(dialog.HasWindow());
    dialog.ClickButton(IDOK);
  });

  ASSERT_TRUE(ChooseMenuItem(frame, "&Help", "&About"));

  EXPECT_EQ(shown, std::vector<int>{102});
  EXPECT_EQ(AboutDialog().caption, "About this application");
  EXPECT_TRUE(frame.HasWindow());
  EXPECT_TRUE(m_messageBoxes.empty());
}

TEST_F(MainFrameTest, EscapeRestoresTheFrameToTheWholeScreenOtherKeysDoNothing) {
  MainFrame frame(m_setUp);
  frame.Show();
  frame.Place(100, 50, 400, 300);
  PumpAll();
  const platform::Rect moved = frame.RectOnScreen();
  ASSERT_EQ(moved.left, 100) << "the test could not move the frame";

  platform::testing::PostKey(frame, platform::key::Space);
  platform::testing::PostKey(frame, 'A');
  PumpAll();
  const platform::Rect afterOtherKeys = frame.RectOnScreen();
  EXPECT_EQ(afterOtherKeys.left, moved.left);
  EXPECT_EQ(afterOtherKeys.right, moved.right);

  platform::testing::PostKey(frame, platform::key::Escape);
  PumpAll();
  const platform::Rect restored = frame.RectOnScreen();
  EXPECT_EQ(restored.left, 0);
  EXPECT_EQ(restored.top, 0);
  EXPECT_EQ(restored.right, platform::ScreenRect().right);
  EXPECT_EQ(restored.bottom, platform::ScreenRect().bottom);
}

TEST_F(MainFrameTest, FocusGoesOnToTheExperimentWindowWhileItExists) {
  MainFrame frame(m_setUp);
  frame.ShowFullScreen();
  frame.SetFocus();
  PumpAll();
  EXPECT_TRUE(frame.HasFocus()) << "without an experiment the frame keeps the focus";

  ExperimentWindow& experiment = frame.ExperimentScreen();
  ASSERT_TRUE(experiment.CreateSurface("", "Experiment Window", platform::Rect{0, 0, 640, 480}));
  frame.SetFocus();
  PumpAll();
  EXPECT_TRUE(experiment.HasFocus());
  experiment.Destroy();
}

// A left click at (centre + dx, centre + dy) of the client area: the square
// around the centre has strict bounds 256 pixels away, 511 pixels across.
struct ClickCase {
  const char* name;
  int dx;
  int dy;
  bool starts;
};

class CentralSquare : public MainFrameTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(CentralSquare, LeftClickStartsOnlyInsideTheSquare) {
  CommandRecordingFrame frame(m_setUp);
  frame.ShowFullScreen();
  PumpAll();
  const platform::Rect client = frame.ClientRect();
  const int cx = client.right / 2;
  const int cy = client.bottom / 2;
  ASSERT_GE(cy, 256) << "the client area is too small for the square";
  ASSERT_GE(cx, 256);

  platform::testing::PostPress(frame, platform::PointerButton::Left, {cx + GetParam().dx, cy + GetParam().dy});
  PumpAll();

  const std::vector<platform::CommandId> expected =
      GetParam().starts ? std::vector<platform::CommandId>{ID_EXPERIMENT_START} : std::vector<platform::CommandId>{};
  EXPECT_EQ(frame.m_commands, expected);
}

INSTANTIATE_TEST_SUITE_P(Clicks, CentralSquare,
                         ::testing::Values(ClickCase{"Centre", 0, 0, true}, ClickCase{"Right255", 255, 0, true},
                                           ClickCase{"Right256", 256, 0, false}, ClickCase{"Left255", -255, 0, true},
                                           ClickCase{"Left256", -256, 0, false}, ClickCase{"Down255", 0, 255, true},
                                           ClickCase{"Down256", 0, 256, false}, ClickCase{"Up255", 0, -255, true},
                                           ClickCase{"Up256", 0, -256, false}, ClickCase{"Corner255", 255, -255, true},
                                           ClickCase{"Right255Down256", 255, 256, false}),
                         [](const ::testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(MainFrameTest, RightClickInTheSquareDoesNotStart) {
  CommandRecordingFrame frame(m_setUp);
  frame.ShowFullScreen();
  PumpAll();
  const platform::Rect client = frame.ClientRect();
  platform::testing::PostPress(frame, platform::PointerButton::Right, {client.right / 2, client.bottom / 2});
  PumpAll();
  EXPECT_TRUE(frame.m_commands.empty());
}

// The whole life of the program: start-up, File → Exit, the loop's end and
// exit, as the framework runs them.
int RunProgramUntilFileExit(BrenzilApp& app) {
  EXPECT_TRUE(app.Start());
  EXPECT_NE(app.m_mainWnd, nullptr);
  EXPECT_TRUE(app.m_mainWnd->HasWindow());
  EXPECT_TRUE(ChooseMenuItem(*app.m_mainWnd, "&File", "E&xit"));
  EXPECT_FALSE(app.m_mainWnd != nullptr && app.m_mainWnd->HasWindow()) << "Exit left the frame open";
  const int loopResult = app.Run();
  EXPECT_EQ(app.m_mainWnd, nullptr) << "the frame object was not deleted with its window";
  EXPECT_EQ(loopResult, 0);
  return app.Finish();
}

TEST_F(MainFrameTest, ExitWithoutSettingsFileWritesTheTwoDefaultsWithCrLf) {
  BrenzilApp app;
  EXPECT_EQ(RunProgramUntilFileExit(app), 0);
  EXPECT_EQ(ReadBytes("Vorlith.ini"), "subject = SBJ0000\r\nrandom_seed = 0\r\n");
  EXPECT_TRUE(m_messageBoxes.empty());
}

TEST_F(MainFrameTest, StartUpTakesTheStoredValuesAndExitWritesThemBack) {
  WriteBytes("Vorlith.ini", "random_seed = 1\r\nnote = kept\r\nsubject = S01\r\n");
  BrenzilApp app;
  ASSERT_TRUE(app.Start());

  EXPECT_EQ(app.m_setUp.subjectId, "S01");
  EXPECT_EQ(app.m_setUp.randomSeed, 1);
  // Seeded with 1 and two draws (41, 18467) discarded.
  EXPECT_EQ(g_random.Draw(), 6334);
  EXPECT_EQ(g_random.Draw(), 26500);

  app.m_setUp.subjectId = "S02";
  app.m_setUp.randomSeed = -7;
  ASSERT_TRUE(ChooseMenuItem(*app.m_mainWnd, "&File", "E&xit"));
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.Finish(), 0);
  EXPECT_EQ(ReadBytes("Vorlith.ini"), "random_seed = -7\r\nnote = kept\r\nsubject = S02\r\n");
}

TEST_F(MainFrameTest, TheLoopFreesWindowsThatItsHandlersDestroyed) {
  BrenzilApp app;
  ASSERT_TRUE(app.Start());
  platform::Window popup;
  ASSERT_TRUE(popup.CreateSurface(platform::WindowClass(), "popup", platform::Rect{0, 0, 64, 48}));
  const std::size_t withBoth = platform::testing::QtWindowCount();

  popup.PostClose();
  app.m_mainWnd->PostClose();
  EXPECT_EQ(app.Run(), 0);
  app.Finish();

  EXPECT_FALSE(popup.HasWindow());
  EXPECT_LE(platform::testing::QtWindowCount() + 2, withBoth) << "the Qt windows of the frame and the pop-up live on";
}

// A disk that takes no more bytes from this process (a file-size limit of
// 0 stands in for a full disk, root or not), while the object lives.
class NoMoreBytes {
 public:
  NoMoreBytes() : m_handler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    const rlimit none{0, m_saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoMoreBytes() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
  }
  NoMoreBytes(const NoMoreBytes&) = delete;
  NoMoreBytes& operator=(const NoMoreBytes&) = delete;

 private:
  rlimit m_saved{};
  void (*m_handler)(int);
};

// Settings that exit cannot save are told once, with the file and the
// system's reason: in a message box, or on standard error when the program
// ends by a signal, where nothing may wait for an answer.
TEST_F(MainFrameTest, SettingsThatExitCannotSaveAreToldOnceWithFileAndReason) {
  const struct {
    const char* name;
    bool fullDisk;
    const char* reason;
  } troubles[] = {
      {"a link into a folder that is not there", false, "No such file or directory"},
      {"a full disk", true, "File too large"},
  };
  for (const auto& trouble : troubles) {
    for (const bool bySignal : {false, true}) {
      // Standard error is captured into a file, which the limit would stop
      // as well.
      if (trouble.fullDisk && bySignal) continue;
      SCOPED_TRACE(std::string(trouble.name) + (bySignal ? ", ended by a signal" : ", ended from the menu"));
      TempWorkingDir folder;
      if (!trouble.fullDisk) std::filesystem::create_symlink("gone/Vorlith.ini", "Vorlith.ini");
      m_messageBoxes.clear();
      BrenzilApp app;
      ASSERT_TRUE(app.Start());
      app.m_mainWnd->PostClose();
      EXPECT_EQ(app.Run(), 0);
      platform::testing::SetSessionEndingForTesting(bySignal);
      ::testing::internal::CaptureStderr();
      {
        std::optional<NoMoreBytes> full;
        if (trouble.fullDisk) full.emplace();
        app.Finish();
      }
      const std::string stderrText = ::testing::internal::GetCapturedStderr();
      platform::testing::SetSessionEndingForTesting(false);
      const std::string told = bySignal ? stderrText : (m_messageBoxes.empty() ? "" : m_messageBoxes.back());
      EXPECT_EQ(m_messageBoxes.size(), bySignal ? 0u : 1u);
      EXPECT_NE(told.find("設定ファイルを保存できませんでした"), std::string::npos) << told;
      EXPECT_NE(told.find((folder.Path() / "Vorlith.ini").string()), std::string::npos) << told;
      EXPECT_NE(told.find(std::string("理由: ") + trouble.reason), std::string::npos) << told;
    }
  }
}

}  // namespace
