#include "app/main_frame.h"

#include <cstdio>

#include "app/settings_store.h"
#include "app/study_settings.h"
#include "app/trigger_settings.h"
#include "experiment/design/program_values.h"
#include "experiment/session/experiment_driver.h"
#include "input/touch_wnd.h"
#include "platform/dialog.h"
#include "platform/system.h"
#include "res/resources.h"

CMainFrame::CMainFrame() {
  g_values.m_nScreenWidth = GetDeviceCaps(HORZRES);
  g_values.m_nScreenHeight = GetDeviceCaps(VERTRES);
  Create(g_values.m_strWindowClassName, "DirectDraw Application", WS_CAPTION | WS_SYSMENU,
         RECT{0, 0, g_values.m_nScreenWidth, g_values.m_nScreenHeight}, nullptr, MainMenu());
}

const CWnd::MessageMap* CMainFrame::ClassMessageMap() {
  // clang-format off
  static const MessageMapEntry kEntries[] = {
      OnMessage(WM_PAINT, &CMainFrame::OnPaint),
      OnCommand(ID_APP_EXIT, &CMainFrame::OnExit),
      OnCommand(ID_APP_ABOUT, &CMainFrame::OnAbout),
      OnCommand(ID_EXPERIMENT_START, &CMainFrame::OnStart),
      OnCommand(ID_EXPERIMENT_PILOT, &CMainFrame::OnPilot),
      OnMessage(WM_KEYDOWN, &CMainFrame::OnKeyDown),
      OnMessage(WM_LBUTTONDOWN, &CMainFrame::OnLButtonDown),
      OnMessage(WM_SETFOCUS, &CMainFrame::OnSetFocus),
  };
  // clang-format on
  static const MessageMap map{CFrameWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
  return &map;
}

LRESULT CMainFrame::OnPaint(WPARAM, LPARAM) {
  CPaintDC dc(this);
  dc.SetTextColor(0xFFFFFF);
  dc.SetBkColor(0);
  const RECT client = GetClientRect();
  dc.DrawText("DirectDraw Sample Application", client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (!m_strStatusLine.empty()) {
    const RECT bottom{client.left, client.bottom - kStatusLineHeight, client.right, client.bottom};
    dc.DrawText(m_strStatusLine, bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  return 0;
}

void CMainFrame::ShowOutcome(const std::string& line) {
  if (line.empty()) return;
  m_strStatusLine = line;
  std::printf("brenzil: %s\n", line.c_str());
  std::fflush(stdout);
  InvalidateRect(true);
}

LRESULT CMainFrame::OnExit(WPARAM, LPARAM) {
  SendMessage(WM_CLOSE);
  return 0;
}

LRESULT CMainFrame::OnAbout(WPARAM, LPARAM) {
  CDialog about(AboutDialog(), this);
  about.DoModal();
  return 0;
}

LRESULT CMainFrame::OnStart(WPARAM, LPARAM) {
  ShowOutcome(
      RunStartCommand(*this, ExperimentKind::Session, TriggerSettingsFrom(g_settings), StudySettingsFrom(g_settings)));
  return 0;
}

LRESULT CMainFrame::OnPilot(WPARAM, LPARAM) {
  ShowOutcome(
      RunStartCommand(*this, ExperimentKind::Pilot, TriggerSettingsFrom(g_settings), StudySettingsFrom(g_settings)));
  return 0;
}

LRESULT CMainFrame::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_ESCAPE) return DefWindowProc(WM_KEYDOWN, wParam, lParam);
  SetWindowPos(0, 0, g_values.m_nScreenWidth, g_values.m_nScreenHeight);
  InvalidateRect(true);
  return 0;
}

LRESULT CMainFrame::OnLButtonDown(WPARAM, LPARAM lParam) {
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

LRESULT CMainFrame::OnSetFocus(WPARAM, LPARAM) {
  // While an experiment runs, the keys belong to the window that records
  // the responses.
  if (g_experimentWindow.HasWindow()) g_experimentWindow.SetFocus();
  return 0;
}
