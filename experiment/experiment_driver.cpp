#include "experiment/experiment_driver.h"

#include <optional>
#include <string>
#include <vector>

#include "display/display_timing.h"
#include "display/picture_path.h"
#include "experiment/catalogue_file.h"
#include "experiment/experiment_journal.h"
#include "experiment/picture_check.h"
#include "experiment/pilot_participant.h"
#include "experiment/prepare_trial.h"
#include "experiment/program_values.h"
#include "experiment/run_trial.h"
#include "experiment/setup_experiment.h"
#include "experiment/stimulus_catalogue.h"
#include "experiment/study.h"
#include "experiment/trial_record.h"
#include "experiment/trial_timing.h"
#include "experiment/trigger_port.h"
#include "input/touch_wnd.h"
#include "platform/message_box.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "platform/timed_section.h"
#include "platform/translation.h"

namespace {

// True from the Start command until the main frame is ready again. The
// trials pump the thread's messages, so a second Start (a menu command or a
// click that reaches the main frame) could otherwise begin an experiment
// inside the running one.
bool g_experimentRunning = false;

// In a corner of the letter-box bars while a pilot runs.
constexpr char kPilotMark[] = "PILOT";

void ResetTextures() { g_experimentWindow.m_textures.ResetTextures(CDXWnd::kVirtualWidth, CDXWnd::kVirtualHeight); }

// The experiment window, as large as the screen, shown and painted, with its
// display ready. The size is given explicitly: without a window manager
// nothing would make a pop-up window full-screen.
bool OpenExperimentWindow(CWnd& mainFrame) {
  const RECT screen{0, 0, g_values.m_nScreenWidth, g_values.m_nScreenHeight};
  if (!g_experimentWindow.CreateEx(0, g_values.m_strWindowClassName, "Experiment Window", WS_POPUP | WS_VISIBLE, screen,
                                   &mainFrame, 0)) {
    AfxMessageBox(platform::Tr("実験ウィンドウを作成できません。"), MB_OK | MB_ICONERROR);
    return false;
  }
  g_experimentWindow.ShowWindow(SW_SHOWMAXIMIZED);
  g_experimentWindow.UpdateWindow();
  if (!g_experimentWindow.InitDisplay()) {
    g_experimentWindow.DestroyWindow();
    AfxMessageBox(platform::Tr("実験画面を表示できません（グラフィックスの初期化に失敗しました）。"),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// The main frame takes the keys again and repaints; the experiment window
// must be gone first, or the frame would pass the focus on to it.
void ReturnToMainFrame(CWnd& mainFrame) {
  if (g_experimentWindow.HasWindow()) g_experimentWindow.DestroyWindow();
  mainFrame.SetFocus();
  mainFrame.InvalidateRect(true);
}

// A new experiment's stamps start empty, and so does the description of its
// display until the display is measured, once its window is up.
void ClearTimingRecord() {
  g_timings = TimingTable(g_trials.size());
  g_displayTiming = {};
}

// A trial whose picture could not be loaded showed a black stand-in, and its
// results line looks like any other: the experimenter hears which trials
// they were, once the results are written.
void ReportStandInPictures() {
  const std::vector<StandInPicture> standIns = TakeStandInPictures();
  if (standIns.empty()) return;
  std::string text = platform::Tr(
      "次の試行では画像を読み込めなかったため、代わりに黒い画像を表示しました。"
      "結果ファイルのこれらの試行の行は、その画面への反応です。\n");
  for (const StandInPicture& standIn : standIns)
    text +=
        platform::Tr("\n試行 ") + std::to_string(standIn.trial) + platform::Tr("：") + PictureDisplayPath(standIn.name);
  AfxMessageBox(text, MB_OK | MB_ICONERROR);
}

// The experiment once set up: its journal, its window, the trials, and its
// files, written through the journal so that nothing finished is lost.
void RunExperiment(CWnd& mainFrame, ExperimentKind kind, const StudySettings& study) {
  ClearTimingRecord();
  if (!StartJournal(kind == ExperimentKind::Pilot)) return;
  if (!OpenExperimentWindow(mainFrame)) {
    DiscardJournal();
    return;
  }
  g_displayTiming = MeasureDisplayTiming(g_experimentWindow);
  JournalFinishedTrials(0);  // with the display's description now
  if (kind == ExperimentKind::Pilot) g_experimentWindow.SetCornerMark(kPilotMark);
  RunTrialLoop(mainFrame, kind, study.intervals);
  SaveExperiment();
  ReportStandInPictures();
  ResetTextures();
}

// The stand-in's pauses and reaction times differ from pilot to pilot
// unless a seed was typed; its generator is its own, so the trial order's
// draws are untouched either way.
std::uint32_t PilotSeed() {
  if (g_values.m_nRandomSeed != 0) return static_cast<std::uint32_t>(g_values.m_nRandomSeed);
  return static_cast<std::uint32_t>(platform::MonotonicNs());
}

}  // namespace

void RunTrialLoop(CWnd& mainFrame, ExperimentKind kind, const TrialIntervals& intervals) {
  const bool pilot = kind == ExperimentKind::Pilot;
  MessageBox(&mainFrame, platform::Tr("キーを押すと始まります。"),
             pilot ? platform::Tr("実験開始（パイロット）") : platform::Tr("実験開始"), MB_OK);
  ShowCursor(false);
  if (pilot) StartPilotParticipant(PilotSeed());
  BeginTimedSection();
  for (int index = 0; index < static_cast<int>(g_trials.size()); ++index) {
    PrepareTrial(index);
    const bool answered = RunTrial(index, intervals);
    ResetTextures();
    JournalFinishedTrials(index + 1);
    if (!answered) break;
  }
  EndTimedSection();
  StopPilotParticipant();
  ShowCursor(true);
}

void RunStartCommand(CWnd& mainFrame, ExperimentKind kind, const TriggerSettings& trigger, const StudySettings& study) {
  if (g_experimentRunning) return;
  g_experimentRunning = true;
  if (EarlierExperimentSaved() && CheckStudySettings(study)) {
    const std::optional<StudyCatalogue> catalogue = LoadCatalogue(study.cataloguePath);
    if (catalogue && CheckPictures(*catalogue) && OpenTriggerPort(trigger) && SetupExperiment(*catalogue) != 0) {
      g_study = {*catalogue, study.intervals};
      RunExperiment(mainFrame, kind, study);
      ReturnToMainFrame(mainFrame);
    }
  }
  CloseTriggerPort();
  g_experimentRunning = false;
}
