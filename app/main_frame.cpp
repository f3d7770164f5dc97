#include "app/main_frame.h"

#include <cstdio>
#include <filesystem>

#include "app/settings_store.h"
#include "app/study_settings.h"
#include "app/trigger_settings.h"
#include "experiment/session/experiment_driver.h"
#include "experiment/session/experiment_journal.h"
#include "input/experiment_window.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "platform/translation.h"
#include "res/resources.h"

MainFrame::MainFrame(SetUpValues& setUp)
    : m_setUp(setUp), m_screenWidth(platform::ScreenRect().right), m_screenHeight(platform::ScreenRect().bottom) {
  Create(platform::WindowClass(), "DirectDraw Application", WS_CAPTION | WS_SYSMENU,
         RECT{0, 0, m_screenWidth, m_screenHeight}, nullptr, MainMenu());
  // A journal that the folder stops taking is told at once, on the line
  // behind the experiment window, and on standard output.
  TellJournalTroubleTo([this](const std::string& line) { ShowOutcome(line); });
}

MainFrame::~MainFrame() { TellJournalTroubleTo({}); }

const CWnd::MessageMap* MainFrame::ClassMessageMap() {
  // clang-format off
  static const MessageMapEntry kEntries[] = {
      OnMessage(WM_PAINT, &MainFrame::OnPaint),
      OnCommand(ID_APP_EXIT, &MainFrame::OnExit),
      OnCommand(ID_APP_ABOUT, &MainFrame::OnAbout),
      OnCommand(ID_EXPERIMENT_START, &MainFrame::OnStart),
      OnCommand(ID_EXPERIMENT_PILOT, &MainFrame::OnPilot),
      OnMessage(WM_KEYDOWN, &MainFrame::OnKeyDown),
      OnMessage(WM_LBUTTONDOWN, &MainFrame::OnLButtonDown),
      OnMessage(WM_SETFOCUS, &MainFrame::OnSetFocus),
  };
  // clang-format on
  static const MessageMap map{CFrameWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
  return &map;
}

LRESULT MainFrame::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  dc.SetTextColor(0xFFFFFF);
  dc.SetBkColor(0);
  const RECT client = GetClientRect();
  dc.DrawText("DirectDraw Sample Application", client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const int middle = (client.top + client.bottom) / 2;
  const RECT hint{client.left, middle + kStartHintHeight / 2, client.right, middle + kStartHintHeight * 3 / 2};
  dc.DrawText(StartHint(), hint, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (!m_statusLine.empty()) {
    const RECT bottom{client.left, client.bottom - kStatusLineHeight, client.right, client.bottom};
    dc.DrawText(m_statusLine, bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  return 0;
}

std::string MainFrame::StartHint() const {
  const std::string catalogue = StudySettingsFrom(g_settings).cataloguePath;
  const std::string study =
      catalogue.empty() ? platform::Tr("組み込みのカタログ") : std::filesystem::path(catalogue).filename().string();
  return platform::Tr("Experiment → Start、または中央の文字のクリックで実験を始めます（課題: %1）", {study});
}

void MainFrame::ShowOutcome(const std::string& line) {
  if (line.empty()) return;
  m_statusLine = line;
  std::printf("brenzil: %s\n", line.c_str());
  std::fflush(stdout);
  InvalidateRect(true);
}

LRESULT MainFrame::OnExit(WPARAM, LPARAM) {
  SendMessage(WM_CLOSE);
  return 0;
}

LRESULT MainFrame::OnAbout(WPARAM, LPARAM) {
  platform::Dialog about(AboutDialog(), this);
  about.RunModal();
  return 0;
}

LRESULT MainFrame::OnStart(WPARAM, LPARAM) {
  ShowOutcome(RunStartCommand(*this, m_setUp, m_experiment, ExperimentKind::Session, TriggerSettingsFrom(g_settings),
                              StudySettingsFrom(g_settings)));
  return 0;
}

LRESULT MainFrame::OnPilot(WPARAM, LPARAM) {
  ShowOutcome(RunStartCommand(*this, m_setUp, m_experiment, ExperimentKind::Pilot, TriggerSettingsFrom(g_settings),
                              StudySettingsFrom(g_settings)));
  return 0;
}

LRESULT MainFrame::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_ESCAPE) return DefWindowProc(WM_KEYDOWN, wParam, lParam);
  SetWindowPos(0, 0, m_screenWidth, m_screenHeight);
  InvalidateRect(true);
  return 0;
}

LRESULT MainFrame::OnLButtonDown(WPARAM, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const RECT client = GetClientRect();
  const int cx = client.right / 2;
  const int cy = client.bottom / 2;
  const bool insideX = cx - kStartSquareHalf < x && x < cx + kStartSquareHalf;
  const bool insideY = cy - kStartSquareHalf < y && y < cy + kStartSquareHalf;
  // Sent as the menu's Start command, so that the click and the menu run one
  // and the same handler.
  if (insideX && insideY) SendMessage(WM_COMMAND, ID_EXPERIMENT_START);
  return 0;
}

LRESULT MainFrame::OnSetFocus(WPARAM, LPARAM) {
  // While an experiment runs, the keys belong to the window that records
  // the responses.
  if (g_experimentWindow.HasWindow()) g_experimentWindow.SetFocus();
  return 0;
}
