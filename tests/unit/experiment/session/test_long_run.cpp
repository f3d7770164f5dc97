// A hundred experiments in one run of the program, as a lab that leaves it
// open all day would do: after the first few, its memory and its open files
// stay flat. Each experiment answers two trials and stops with escape, so
// that windows, displays, textures, the journal, the results and the timing
// log are all made and let go a hundred times.
#include <cstdio>
#include <map>
#include <string>

#include "experiment_fixture.h"
#include "process_usage.h"
#include "scripted_participant.h"

// Freed memory goes back into use at once, so that resident memory shows
// what the program keeps, not what the address checker holds back.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=0:thread_local_quarantine_size_kb=0"; }

namespace {

using namespace scripted;

constexpr int kExperiments = 100;
constexpr int kSettledAfter = 10;
// Allocators keep some slack; a leak of even one trial's textures (two
// pictures and three boxes) per experiment would pass this many times over.
constexpr long kGrowthBoundKb = 16 * 1024;

class LongRunTest : public ExperimentFixture {};

TEST_F(LongRunTest, AHundredExperimentsLeaveMemoryAndOpenFilesFlat) {
  long settledKb = 0;
  std::map<std::string, std::string> settledFiles;
  for (int experiment = 1; experiment <= kExperiments; ++experiment) {
    AnswerSetUp("L" + std::to_string(experiment % 4));
    Participant child({{Phase::Fixation, 0, {KeyDown(platform::key::Space)}},
                       {Phase::Probe, 3000, {kLeftDown}},
                       {Phase::Fixation, 0, {kRightDown}},
                       {Phase::Probe, 3000, {kRightDown}},
                       {Phase::Fixation, 0, {KeyDown(platform::key::Escape)}}});
    Start();
    ASSERT_TRUE(child.scriptDone()) << "experiment " << experiment;
    if (experiment == kSettledAfter) {
      settledKb = ResidentKb();
      settledFiles = OpenFiles();
    }
  }
  const long grownKb = ResidentKb() - settledKb;
  const std::map<std::string, std::string> files = OpenFiles();
  std::printf("resident memory after %d experiments: %ld kB; after %d: %+ld kB; open files %zu -> %zu\n", kSettledAfter,
              settledKb, kExperiments, grownKb, settledFiles.size(), files.size());
  EXPECT_LT(grownKb, kGrowthBoundKb);
  EXPECT_EQ(files, settledFiles) << "the descriptors open after experiment " << kSettledAfter << " and at the end";
  ExpectBackAtTheMainFrame();
  EXPECT_EQ(ResultLines("L1.csv").size(), 1u + 25u * 80u) << "every experiment's lines went into its file";
}

}  // namespace
