#include "app/my_app.h"

#include "app/main_frame.h"
#include "app/program_values.h"
#include "app/random_generator.h"
#include "app/settings_store.h"
#include "experiment/recovery.h"
#include "input/ms_timer.h"

bool CMyApp::InitInstance() {
  g_values.m_strWindowClassName = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, StockCursor::Arrow, StockBrush::Black);
  m_pMainWnd = new CMainFrame;
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();
  // A clock without 1 ms resolution has been reported by the check itself;
  // the program still starts.
  g_msTimer.Check();
  g_settings.Load("Vorlith");
  g_settings.GetString("subject", g_values.m_strSubjectId);
  g_settings.GetInt("random_seed", g_values.m_nRandomSeed);
  SeedAtStartUp(g_random, g_values.m_nRandomSeed);
  // An experiment that ended without reaching its files (a crash, a power
  // cut, a lost display) is written now, with the main frame as the owner
  // of the message that says so.
  RecoverJournal();
  return true;
}

int CMyApp::ExitInstance() {
  g_msTimer.Stop();
  g_settings.SetString("subject", g_values.m_strSubjectId);
  g_settings.SetInt("random_seed", g_values.m_nRandomSeed);
  g_settings.Save();
  return CWinApp::ExitInstance();
}
