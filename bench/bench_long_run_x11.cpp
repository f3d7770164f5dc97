// Experiments one after another in one run of the program, as a lab that
// leaves it open all day runs them, on a real X server: each is escaped at
// its first fixation, so that the experiment window, its display, the
// display's measurement, the journal, the results file and the timing log
// are made and let go every time. Counters: rss_growth_kb and fds_growth from
// the end of the tenth experiment to the end of the last; ms_per_experiment.
// Target: both growths flat (a leak of one trial's textures would add
// megabytes).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "bench_support.h"
#include "display/picture_path.h"
#include "experiment/design/stimulus_catalogue.h"
#include "experiment/trial/message_pump.h"
#include "experiment/trial/trial_world.h"
#include "input/experiment_window.h"
#include "platform/dialog.h"
#include "platform/jpeg_encoder.h"
#include "platform/window/input_seams.h"
#include "res/resources.h"
#include "tests/unit/hooks.h"
#include "tests/unit/process_usage.h"
#include "tests/unit/temp_dir.h"

namespace {

constexpr int kSettledAfter = 10;

bool WriteAllPictures() {
  std::filesystem::create_directory("stim");
  const std::vector<std::uint32_t> pixels(64 * 48, 0xFF808080u);
  for (const std::string& name : g_catalogue.AllNames()) {
    if (!platform::WriteJpegFile(PicturePath(name), pixels.data(), 64, 48, 64 * 4, 90)) return false;
  }
  return true;
}

// The experimenter types a subject and starts; escape at the first fixation.
void AnswerEverything() {
  namespace pt = platform::testing;
  pt::SetDialogDriver([](platform::Dialog& dialog) {
    dialog.SetControlText(IDC_SUBJECT_ID, "LR1");
    dialog.ClickButton(IDOK);
  });
  pt::SetMessageBoxResponder([](const pt::MessageBoxCall&) { return IDOK; });
  SetPumpObserverForTesting([](const platform::QueuedMessage* taken, const TrialWorld& world) {
    if (taken == nullptr && world.window.HasWindow()) platform::testing::PostKey(world.window, platform::key::Escape);
  });
}

void BM_ExperimentsInOneRun(benchmark::State& state) {
  const TempWorkingDir folder(std::filesystem::temp_directory_path(), "brenzil-bench-");
  if (!WriteAllPictures()) return state.SkipWithError("the pictures could not be written");
  AnswerEverything();
  SetUpValues setUp;
  MainFrame frame(setUp);
  long settledKb = 0;
  std::size_t settledFiles = 0;
  int experiments = 0;
  const std::int64_t start = bench::MonotonicNs();
  for (auto _ : state) {
    frame.Command(ID_EXPERIMENT_START);
    if (++experiments == kSettledAfter) {
      settledKb = ResidentKb();
      settledFiles = OpenFiles().size();
    }
  }
  state.counters["ms_per_experiment"] = static_cast<double>(bench::MonotonicNs() - start) / 1e6 / experiments;
  state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - settledKb);
  state.counters["fds_growth"] = static_cast<double>(OpenFiles().size()) - static_cast<double>(settledFiles);
  SetPumpObserverForTesting({});
  frame.Destroy();
}
BENCHMARK(BM_ExperimentsInOneRun)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarksAsApplication(argc, argv); }
