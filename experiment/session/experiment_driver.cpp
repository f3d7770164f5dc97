#include "experiment/session/experiment_driver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/display_timing.h"
#include "display/picture_path.h"
#include "experiment/design/catalogue_file.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/design/study.h"
#include "experiment/design/trial_record.h"
#include "experiment/design/trial_timing.h"
#include "experiment/files/csv_append.h"
#include "experiment/files/folder_lock.h"
#include "experiment/session/experiment_journal.h"
#include "experiment/session/experiment_outcome.h"
#include "experiment/session/picture_check.h"
#include "experiment/session/practice_block.h"
#include "experiment/session/running_experiment.h"
#include "experiment/session/setup_experiment.h"
#include "experiment/session/start_checks.h"
#include "experiment/session/study_facts.h"
#include "experiment/trial/feedback_face.h"
#include "experiment/trial/marker_keys.h"
#include "experiment/trial/pilot_participant.h"
#include "experiment/trial/prepare_trial.h"
#include "experiment/trial/run_trial.h"
#include "experiment/trial/trial_world.h"
#include "experiment/trial/trigger_port.h"
#include "input/experiment_window.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "platform/timed_section.h"
#include "platform/translation.h"
#include "time/trial_clock.h"

namespace {

// True from the Start command until the main frame is ready again. The
// trials pump the thread's messages, so a second Start (a menu command or a
// click that reaches the main frame) could otherwise begin an experiment
// inside the running one.
bool g_experimentRunning = false;

// In a corner of the letter-box bars while a pilot runs.
constexpr char kPilotMark[] = "PILOT";

void ResetTextures(ExperimentWindow& window) { window.m_textures.ResetTextures(kCanvasWidth, kCanvasHeight); }

// The experiment window, as large as the screen, shown and painted, with its
// display ready. The size is given explicitly: without a window manager
// nothing would make a pop-up window full-screen.
bool OpenExperimentWindow(platform::Window& mainFrame, ExperimentWindow& window) {
  const platform::Rect screen = platform::ScreenRect();
  const std::string windowClass = platform::WindowClass();
  if (!window.CreateSurface(windowClass, "Experiment Window", screen, &mainFrame)) {
    ShowMessage(platform::Tr("実験ウィンドウを作成できません。"), MessageKind::Error);
    return false;
  }
  window.ShowFullScreen();
  window.PaintNow();
  if (!window.InitDisplay()) {
    window.Destroy();
    ShowMessage(platform::Tr("実験画面を表示できません（グラフィックスの初期化に失敗しました）。"), MessageKind::Error);
    return false;
  }
  return true;
}

// The main frame takes the keys again and repaints; the experiment window
// must be gone first, or the frame would pass the focus on to it.
void ReturnToMainFrame(platform::Window& mainFrame, ExperimentWindow& window) {
  if (window.HasWindow()) window.Destroy();
  mainFrame.SetFocus();
  mainFrame.Invalidate();
}

// A trial whose picture could not be loaded showed a black stand-in, and its
// results line looks like any other: the experimenter hears which trials
// they were, once the results are written.
void ReportStandInPictures(const std::vector<StandInPicture>& standIns) {
  if (standIns.empty()) return;
  std::string text = platform::Tr(
      "次の試行では画像を読み込めなかったため、代わりに黒い画像を表示しました。"
      "結果ファイルのこれらの試行の行は、その画面への反応です。\n");
  for (const StandInPicture& standIn : standIns)
    text += (standIn.practice ? platform::Tr("\n練習試行 ") : platform::Tr("\n試行 ")) + std::to_string(standIn.trial) +
            platform::Tr("：") + PictureDisplayPath(standIn.name);
  ShowMessage(text, MessageKind::Error);
}

// The practice block's trials, from a generator of their own seeded from
// the typed seed: the experiment's order has been drawn from g_random
// already, and practice never draws from it.
TrialTable PracticeTrials(const StudyCatalogue& catalogue, std::int32_t typedSeed, int trials) {
  RandomGenerator generator;
  generator.Seed(PracticeSeed(typedSeed));
  return BuildPracticeTable(catalogue, trials, generator);
}

// The experiment once set up: the folder's journal checked, its window,
// the practice, the trials, and its files, written through the journal so
// that nothing answered is lost. Stopped before its first trial (in
// practice, or at a message), no trial of the experiment ran and nothing
// is owed. How it ended, or nothing when it could not begin.
std::optional<ExperimentOutcome> RunExperiment(platform::Window& mainFrame, ExperimentWindow& window,
                                               RunningExperiment& experiment, TriggerPort* triggerPort,
                                               std::int32_t typedSeed, const StudySettings& study) {
  if (!JournalFolderWritable(experiment)) return std::nullopt;
  if (!OpenExperimentWindow(mainFrame, window)) return std::nullopt;
  experiment.display = MeasureDisplayTiming(window);
  experiment.display.Screen =
      ScreenCellText(ScreenGeometryOf(window, study.viewingDistanceCm), PictureSizes(experiment.study.catalogue));
  if (experiment.pilot) window.SetCornerMark(kPilotMark);
  // Stopped before its first trial, the experiment has no record to save;
  // a practice record that could not be written out stays for the next
  // start.
  std::vector<StandInPicture> standIns;
  const bool practised = RunTrialLoop(mainFrame, window, experiment, standIns, triggerPort, typedSeed,
                                      PracticeTrials(experiment.study.catalogue, typedSeed, study.practiceTrials));
  SavedExperiment saved;
  if (practised) saved = SaveExperiment(experiment);
  ReportStandInPictures(standIns);
  ResetTextures(window);
  return OutcomeOf(experiment, practised, saved);
}

// The stand-in's pauses and reaction times differ from pilot to pilot
// unless a seed was typed; its generator is its own, so the trial order's
// draws are untouched either way.
std::uint32_t PilotSeed(std::int32_t typedSeed) {
  if (typedSeed != 0) return static_cast<std::uint32_t>(typedSeed);
  return static_cast<std::uint32_t>(platform::MonotonicNs());
}

// What the trials of one experiment are handed, and what they hand back
// besides their records: the stand-in pictures they showed.
struct TrialsAt {
  const TrialWorld& world;
  std::vector<StandInPicture>& standIns;
};

// The table's trials in order with the cursor hidden, until the last or
// the first that did not end with an answer; `ended(n)` once n trials have
// ended (during the screen after the answer: RunTrial), before the next
// begins. True when every trial was answered.
bool RunTrials(const TrialsAt& at, TrialTable& trials, TimingTable& timings, const TrialIntervals& intervals,
               AnswerFeedback feedback, const std::function<void(int)>& ended) {
  ShowCursor(false);
  BeginTimedSection();
  bool answered = true;
  for (std::size_t index = 0; answered && index < trials.size(); ++index) {
    const TrialLayout layout = PrepareTrial(at.world.window, trials[index], feedback);
    at.standIns.insert(at.standIns.end(), layout.standIns.begin(), layout.standIns.end());
    answered = RunTrial(at.world, layout, trials[index], timings[index], intervals, feedback,
                        [&ended, index] { ended(static_cast<int>(index) + 1); });
    ResetTextures(at.world.window);
  }
  EndTimedSection();
  ShowCursor(true);
  return answered;
}

// True when the program has been asked to end (a signal, the display
// gone): what follows a message box must not begin then.
bool EndAsked() { return platform::SessionEnding(); }

// The practice trials, each answer followed by its face and kept in the
// journal's practice record; their lines written as soon as the block ends,
// so that nothing later can lose them; then the experimenter's word that
// the real trials begin. Their stamps are not kept. False when escape (or
// the program asked to end) stopped the block or its closing message, or
// when its lines could be saved nowhere but in the journal.
bool RunPractice(platform::Window& mainFrame, const TrialsAt& at, RunningExperiment& experiment, TrialTable& practice) {
  TimingTable timings(practice.size());
  int finished = 0;
  JournalPracticeTrials(experiment, practice, finished);
  const bool completed = RunTrials(at, practice, timings, experiment.study.intervals, AnswerFeedback::Face,
                                   [&experiment, &practice, &finished](int n) {
                                     finished = n;
                                     JournalPracticeTrials(experiment, practice, n);
                                   });
  if (!SavePractice(experiment, practice, finished) || !completed) return false;
  MessageBox(&mainFrame, platform::Tr("練習はおしまいです。キーを押すと本番が始まります。"),
             experiment.pilot ? platform::Tr("本番開始（パイロット）") : platform::Tr("本番開始"), MB_OK);
  return !EndAsked();
}

// The start box's text; before it, where the screen's onsets are not
// confirmed (a compositor, Xwayland, a device that only hands frames over),
// the verdict, and where the marker keys reach no recording program (a
// Wayland desktop), what goes out instead: in the box the experimenter
// answers anyway.
std::string StartText(const ExperimentWindow& window, const TriggerPort* triggerPort) {
  std::string text;
  for (const std::string& note : {ExperimenterVerdict(FindDisplayStack(window)), MarkerNote(triggerPort != nullptr)}) {
    if (!note.empty()) text += note + "\n\n";
  }
  return text + platform::Tr("キーを押すと始まります。");
}

}  // namespace

bool RunTrialLoop(platform::Window& mainFrame, ExperimentWindow& window, RunningExperiment& experiment,
                  std::vector<StandInPicture>& standIns, TriggerPort* triggerPort, std::int32_t typedSeed,
                  TrialTable practice) {
  const bool pilot = experiment.pilot;
  MessageBox(&mainFrame, StartText(window, triggerPort),
             pilot ? platform::Tr("実験開始（パイロット）") : platform::Tr("実験開始"), MB_OK);
  // The clock and the stand-in are the experiment's own: made for its trials, gone with them.
  TrialClock clock;
  std::optional<PilotParticipant> standIn;
  if (pilot) standIn.emplace(clock, PilotSeed(typedSeed));
  const TrialWorld world{window, clock, standIn ? &*standIn : nullptr, triggerPort};
  const TrialsAt at{world, standIns};
  const bool practised = !EndAsked() && (practice.size() == 0 || RunPractice(mainFrame, at, experiment, practice));
  if (practised) {
    BeginJournal(experiment);
    RunTrials(at, experiment.trials, experiment.timings, experiment.study.intervals, AnswerFeedback::None,
              [&experiment](int finished) { JournalFinishedTrials(experiment, finished); });
  }
  return practised;
}

std::string RunStartCommand(platform::Window& mainFrame, ExperimentWindow& window, SetUpValues& values,
                            RunningExperiment& experiment, ExperimentKind kind, const TriggerSettings& trigger,
                            const StudySettings& study) {
  if (g_experimentRunning) return {};
  g_experimentRunning = true;
  std::optional<ExperimentOutcome> outcome;
  if (EarlierExperimentSaved() && StudySettingsPass(study)) {
    const std::optional<StudyCatalogue> catalogue = CatalogueToStart(study.cataloguePath);
    TrialTable trials;
    // Open for the experiment's trials; closed (an owed 0 written first) once it is over.
    std::unique_ptr<TriggerPort> triggerPort;
    if (catalogue && CheckPracticePairs(*catalogue, study) && CheckPictures(*catalogue, study.cataloguePath) &&
        TriggerPortReady(trigger, triggerPort) &&
        SetupExperiment(
            values, trials, *catalogue, StudyFacts(study, *catalogue, CurrentFolder()) + "\n" + SeedFact(values),
            [kind](const std::string& subject) { return SubjectFileFact(subject, kind == ExperimentKind::Pilot); }) !=
            0) {
      experiment = RunningExperiment(values.subjectId, kind == ExperimentKind::Pilot, values.order,
                                     {*catalogue, study.intervals}, std::move(trials));
      MarkFolderBusy(true);
      outcome = RunExperiment(mainFrame, window, experiment, triggerPort.get(), values.randomSeed, study);
      ReturnToMainFrame(mainFrame, window);
      MarkFolderBusy(false);
    }
  }
  g_experimentRunning = false;
  return outcome ? OutcomeLine(*outcome) : std::string();
}
