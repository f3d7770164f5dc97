#include "app/brenzil_app.h"

#include <cstdio>
#include <string>

#include "app/check_display.h"
#include "app/main_frame.h"
#include "app/settings_store.h"
#include "experiment/design/random_generator.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/folder_lock.h"
#include "experiment/files/recovery.h"
#include "experiment/session/experiment_journal.h"
#include "platform/message_box.h"
#include "platform/system.h"
#include "platform/text_file.h"
#include "platform/translation.h"
#include "res/resources.h"

namespace {

// Start-up tells the experimenter once about a settings file that is there
// but that exit will not overwrite; a missing file is nothing to tell.
void ReportSettingsFile(SettingsStore::LoadResult result, const std::string& path) {
  const std::string kept =
      platform::Tr("このファイルは終了時にも上書きしません。直すか削除すると、次回から設定が保存されます。");
  if (result == SettingsStore::LoadResult::Unreadable) {
    ShowMessage(
        platform::Tr(
            "設定ファイルを読み込めませんでした（読み取りの許可がない、ファイルではない、または読み取りエラー）:\n") +
        platform::FullPath(path) + platform::Tr("\n\n既定の設定で始めます。") + kept);
  } else if (result == SettingsStore::LoadResult::NotSettings) {
    ShowMessage(
        platform::Tr("設定ファイルに、設定ではない内容（ゼロのバイト、または 1023 バイトを超える行）があります:\n") +
        platform::FullPath(path) + platform::Tr("\n\n読み取れた設定だけを使います。") + kept);
  }
}

// Settings that exit could not save are told once: in a message box, or,
// when the program is ending by a signal or because its display has gone,
// on standard error, where nothing waits for an answer.
void ReportUnsavedSettings(const std::string& path, const std::string& failure) {
  const std::string text =
      platform::Tr("設定ファイルを保存できませんでした。Subject ID と乱数初期値は、次回に引き継がれません:\n") +
      platform::FullPath(path) + platform::Tr(kReasonLabel) + failure;
  if (platform::SessionEnding()) {
    std::fprintf(stderr, "brenzil: %s\n", text.c_str());
  } else {
    ShowMessage(text, MessageKind::Error);
  }
}

// Lines that no file and no journal took get one more try (with the offer
// to write again, unless the program is ending by a signal or a lost
// display); what still has nowhere to go is written to standard error, so
// that the terminal keeps the answers.
void SaveUnsavedLines() {
  if (!LinesUnsaved()) return;
  if (!platform::SessionEnding()) SettleJournalLeftBehind();
  if (!LinesUnsaved()) return;
  std::fprintf(
      stderr, "brenzil: %s\n%s",
      platform::Tr("次の行は、ファイルにもジャーナルにも書き込めませんでした。ここからコピーしてください:").c_str(),
      UnsavedLines().c_str());
}

// The language the settings name ("ja" when absent).
std::string LanguageOf(const SettingsStore& settings) {
  std::string language = "ja";
  settings.GetString("language", language);
  return language;
}

// A language the program does not know is said once, in both; the texts
// stay Japanese.
void ReportUnknownLanguage(const std::string& language) {
  // untranslated: no language is known here, so the message is in both.
  ShowMessage("Vorlith.ini の language = " + language + " は使えません（ja または en）。日本語で表示します。\n" +
              "Vorlith.ini: language = " + language + " cannot be used (ja or en); the texts stay Japanese.");
}

// While another program's experiment window is up in this folder, a
// window of this one could cover the child's screen and take its keys: the
// reason goes to standard error instead, and the program ends.
constexpr const char* kBusyFolder = platform::TrNoop(
    "このフォルダでは、別の Brenzil が実験の試行を実行中です: %1\n"
    "子どもの画面を覆わないよう、このプログラムはウィンドウを開かずに終わります。");

constexpr const char* kBusyDisplay = platform::TrNoop(
    "このディスプレイ（%1）では、別の Brenzil が実験の試行を実行中です。"
    "子どもの画面を覆わないよう、このプログラムはウィンドウを開かずに終わります。");

}  // namespace

bool BrenzilApp::Start() {
  // Before any window: not even the display check may cover a child's
  // screen, from whatever folder it was started.
  if (DisplayBusyElsewhere()) {
    std::fprintf(stderr, "brenzil: %s\n", platform::Tr(kBusyDisplay, {BusyDisplayName()}).c_str());
    m_endedAtOnce = true;
    m_displayCheckStatus = 1;
    return false;
  }
  if (m_checkDisplayOnly) {
    m_displayCheckStatus = RunDisplayCheck(platform::WindowClass());
    return false;
  }
  // The settings come first: the frame is built in the language they name.
  const SettingsStore::LoadResult loaded = g_settings.Load("Vorlith");
  const std::string language = LanguageOf(g_settings);
  const bool languageKnown = platform::SetLanguage(language);
  if (!languageKnown) platform::SetLanguage("ja");
  if (FolderBusyElsewhere()) {
    std::fprintf(stderr, "brenzil: %s\n", platform::Tr(kBusyFolder, {CurrentFolder()}).c_str());
    m_endedAtOnce = true;
    return false;
  }
  m_mainWnd = new MainFrame(m_setUp);
  m_mainWnd->ShowFullScreen();
  m_mainWnd->PaintNow();
  ReportSettingsFile(loaded, g_settings.m_fileName);
  if (!languageKnown) ReportUnknownLanguage(language);
  g_settings.GetString("subject", m_setUp.subjectId);
  g_settings.GetInt("random_seed", m_setUp.randomSeed);
  m_setUp.seedFromClock = m_setUp.randomSeed == 0;
  m_setUp.order.SeedUsed = SeedAtStartUp(g_random, m_setUp.randomSeed);
  // An experiment that ended without reaching its files (a crash, a power
  // cut, a lost display) is written now, with the main frame as the owner
  // of the message that says so; not while another program runs in this
  // folder, whose journal it would be.
  if (FolderHeld()) SettleJournalLeftBehind();
  // A journal that another folder's experiment left in the state folder is
  // recovered there; here it is named, with its folder.
  TellJournalsOfOtherFolders();
  // Posted, so that the pilot runs inside the message loop as a menu
  // command does. The frame is made active first, as the experimenter's
  // click on it would: without a window manager nothing else activates it,
  // and the keys typed during the trials (Esc) would reach the frame
  // instead of the experiment window it hands the focus to.
  if (m_pilotAtStart) {
    m_mainWnd->SetFocus();
    m_mainWnd->PostCommand(ID_EXPERIMENT_PILOT);
  }
  return true;
}

int BrenzilApp::Finish() {
  if (m_checkDisplayOnly) return m_displayCheckStatus;
  // The settings belong to the program that runs in the folder.
  if (m_endedAtOnce) return 1;
  SaveUnsavedLines();
  g_settings.SetString("subject", m_setUp.subjectId);
  g_settings.SetInt("random_seed", m_setUp.randomSeed);
  std::string failure;
  if (!g_settings.Save(&failure)) ReportUnsavedSettings(g_settings.m_fileName, failure);
  return Application::Finish();
}
