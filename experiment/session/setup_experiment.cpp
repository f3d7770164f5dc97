#include "experiment/session/setup_experiment.h"

#include "experiment/design/program_values.h"
#include "experiment/design/random_generator.h"
#include "experiment/design/trial_list.h"
#include "experiment/session/subject_dialog.h"
#include "platform/application.h"
#include "platform/system.h"

namespace {

CWnd* MainFrame() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}

}  // namespace

int SetupExperiment(const StudyCatalogue& catalogue, const std::string& studyFacts) {
  CWnd* mainFrame = MainFrame();
  CSubject dialog(mainFrame);
  dialog.m_strSubjectId = g_values.m_strSubjectId;
  dialog.m_nRandomSeed = g_values.m_nRandomSeed;
  dialog.m_strStudyFacts = studyFacts;
  if (dialog.DoModal() != IDOK) return 0;

  g_values.m_strSubjectId = dialog.m_strSubjectId;
  g_values.m_nRandomSeed = dialog.m_nRandomSeed;
  // The child presses keys during the trials; an open input method would
  // swallow them into its composition.
  ImmSetOpenStatus(mainFrame, false);
  BuildTrialTable(catalogue, g_random, g_trials);
  ++g_values.m_nExperimentsSetUp;
  return 1;
}
