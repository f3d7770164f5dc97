/*
 * Paints the experimenter's window and turns its menu commands and clicks into experiment runs.
 * Both ways of starting meet in OnCommand, which reads the settings afresh for each run. The line
 * a run hands back, like a report of journal trouble, goes through ShowOutcome, which stores it
 * and asks for a repaint; OnPaint then draws it from m_statusLine.
 */
#include "app/main_frame.h"

#include <cstdio>
#include <filesystem>

#include "app/settings_store.h"
#include "app/study_settings.h"
#include "app/trigger_settings.h"
#include "experiment/session/experiment_driver.h"
#include "experiment/session/experiment_journal.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/translation.h"
#include "res/resources.h"

// The screen size is stored before the body runs because Create takes the frame's size from it;
// OnKey uses the same values later to put the frame back.
MainFrame::MainFrame(SetUpValues& setUp)
    : m_setUp(setUp), m_screenWidth(platform::ScreenRect().right), m_screenHeight(platform::ScreenRect().bottom) {
  Create(platform::WindowClass(), "DirectDraw Application", platform::Rect{0, 0, m_screenWidth, m_screenHeight},
         nullptr, MainMenu());
  // A journal that the folder stops taking is told at once, on the line
  // behind the experiment window, and on standard output.
  TellJournalTroubleTo([this](const std::string& line) { ShowOutcome(line); });
}

// The callback given in the constructor captures this frame, so it is replaced by an empty one
// before the frame goes; otherwise a later report would call into a destroyed object.
MainFrame::~MainFrame() { TellJournalTroubleTo({}); }

void MainFrame::OnPaint() {
  platform::ClientPainter dc(this);
  dc.SetTextColor(0xFFFFFF);
  dc.SetBkColor(0);
  const platform::Rect client = ClientRect();
  dc.DrawText("DirectDraw Sample Application", client,
              platform::text::Centred | platform::text::Middle | platform::text::SingleLine);
  // In a client area from 0 to 1080 the middle is 540, the hint's band runs from 556 to 588 and
  // the status line's from 1032 to 1080.
  const int middle = (client.top + client.bottom) / 2;
  const platform::Rect hint{client.left, middle + kStartHintHeight / 2, client.right,
                            middle + kStartHintHeight * 3 / 2};
  dc.DrawText(StartHint(), hint, platform::text::Centred | platform::text::Middle | platform::text::SingleLine);
  if (!m_statusLine.empty()) {
    const platform::Rect bottom{client.left, client.bottom - kStatusLineHeight, client.right, client.bottom};
    dc.DrawText(m_statusLine, bottom, platform::text::Centred | platform::text::Middle | platform::text::SingleLine);
  }
}

std::string MainFrame::StartHint() const {
  const std::string catalogue = StudySettingsFrom(g_settings).cataloguePath;
  // An empty path stands for the built-in catalogue; for a file only its name is shown, without
  // the folders, which keeps the single line short.
  const std::string study =
      catalogue.empty() ? platform::Tr("組み込みのカタログ") : std::filesystem::path(catalogue).filename().string();
  return platform::Tr("Experiment → Start、または中央の文字のクリックで実験を始めます（課題: %1）", {study});
}

void MainFrame::ShowOutcome(const std::string& line) {
  if (line.empty()) return;
  m_statusLine = line;
  std::printf("brenzil: %s\n", line.c_str());
  std::fflush(stdout);
  Invalidate();
}

void MainFrame::OnCommand(platform::CommandId id) {
  switch (id) {
    case ID_APP_EXIT: OnClose(); return;
    case ID_APP_ABOUT: {
      platform::Dialog about(AboutDialog(), this);
      about.RunModal();
      return;
    }
    case ID_EXPERIMENT_START:
    case ID_EXPERIMENT_PILOT: {
      const ExperimentKind kind = id == ID_EXPERIMENT_START ? ExperimentKind::Session : ExperimentKind::Pilot;
      ShowOutcome(RunStartCommand(*this, m_experimentWindow, m_setUp, m_experiment, kind,
                                  TriggerSettingsFrom(g_settings), StudySettingsFrom(g_settings)));
      return;
    }
    default: return;
  }
}

void MainFrame::OnKey(platform::Key key, std::int64_t /*arrivedNs*/) {
  if (key != platform::key::Escape) return;
  Place(0, 0, m_screenWidth, m_screenHeight);
  Invalidate();
}

void MainFrame::OnPress(platform::PointerButton button, platform::Point at, std::int64_t /*arrivedNs*/) {
  if (button != platform::PointerButton::Left) return;
  const platform::Rect client = ClientRect();
  // Half of right and bottom is the centre only for a client area that starts at 0, 0. With a
  // width of 1920, cx is 960: x from 705 to 1215 counts as inside, 704 and 1216 do not.
  const int cx = client.right / 2;
  const int cy = client.bottom / 2;
  const bool insideX = cx - kStartSquareHalf < at.x && at.x < cx + kStartSquareHalf;
  const bool insideY = cy - kStartSquareHalf < at.y && at.y < cy + kStartSquareHalf;
  // The menu's Start command, so that the click and the menu run one and the
  // same handler.
  if (insideX && insideY) OnCommand(ID_EXPERIMENT_START);
}

void MainFrame::OnFocus() {
  // With no experiment window up the frame keeps the focus itself, so that Escape still reaches
  // OnKey.
  if (m_experimentWindow.HasWindow()) m_experimentWindow.SetFocus();
}
