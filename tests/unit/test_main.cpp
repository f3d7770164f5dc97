// Shared entry point of the unit tests: every test runs with a QApplication on
// Qt's offscreen platform, in a fresh temporary working folder, because the
// program opens its files by bare relative names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "testing/hooks.h"

// fontconfig keeps what it allocates while parsing its configuration (when Qt
// first looks up a font) until the process ends; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A journal the study folder cannot take goes to the user's state folder:
  // the tests' own, never the machine user's.
  char state[] = "/tmp/brenzil-test-state-XXXXXX";
  if (::mkdtemp(state) != nullptr) ::setenv("XDG_STATE_HOME", state, 1);
  // The mark of a running experiment's window lives in the runtime folder:
  // a folder of this process's own keeps the test programs that run side by
  // side (all without a display) from seeing each other's experiments.
  char runtime[] = "/tmp/brenzil-test-runtime-XXXXXX";
  if (::mkdtemp(runtime) != nullptr) ::setenv("XDG_RUNTIME_DIR", runtime, 1);
  platform::testing::StartHeadlessApplication(argc, argv);
  return RUN_ALL_TESTS();
}
