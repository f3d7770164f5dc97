/*
 * Shows the set-up dialog over the main frame and, once it is accepted, draws the experiment's
 * trial order. Values travel from `values` into the dialog and come back only after OK.
 */
#include "experiment/session/setup_experiment.h"

#include <utility>

#include "experiment/design/random_generator.h"
#include "experiment/design/trial_list.h"
#include "experiment/session/subject_dialog.h"
#include "platform/application.h"
#include "platform/system.h"

namespace {

platform::Window* MainFrame() {
  platform::Application* app = platform::RunningApplication();
  // Null when no application is running; the dialog then has no parent.
  return app != nullptr ? app->m_mainWnd : nullptr;
}

}  // namespace

int SetupExperiment(SetUpValues& values, TrialTable& trials, const StudyCatalogue& catalogue,
                    const std::string& studyFacts,
                    std::function<std::string(const std::string& subjectId)> subjectFacts) {
  platform::Window* mainFrame = MainFrame();
  SubjectDialog dialog(mainFrame);
  dialog.m_subjectId = values.subjectId;
  dialog.m_randomSeed = values.randomSeed;
  dialog.m_studyFacts = studyFacts;
  dialog.m_subjectFacts = std::move(subjectFacts);
  if (!dialog.RunModal()) return 0;

  values.subjectId = dialog.m_subjectId;
  values.randomSeed = dialog.m_randomSeed;
  // The child presses keys during the trials; an open input method would
  // swallow them into its composition.
  platform::TurnOffInputMethod(mainFrame);
  BuildTrialTable(catalogue, g_random, trials);
  // Counted only once an order has been drawn, so a cancelled dialog leaves no gap between this
  // number and the orders taken from g_random.
  ++values.order.ExperimentInRun;
  return 1;
}
