// Shared entry point of the unit tests: every test runs with a QApplication on
// Qt's offscreen platform, in a fresh temporary working folder, because the
// program opens its files by bare relative names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "hooks.h"
#include "temp_dir.h"

// fontconfig keeps what it allocates while parsing its configuration (when Qt
// first looks up a font) until the process ends; that is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// A fresh folder named by an environment variable while the tests run,
// removed with all in it afterwards.
class TempFolderForTests {
 public:
  TempFolderForTests(const char* prefix, const char* variable)
      : m_path(MakeTempFolder(std::filesystem::temp_directory_path(), prefix)) {
    ::setenv(variable, m_path.c_str(), 1);
  }
  ~TempFolderForTests() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolderForTests(const TempFolderForTests&) = delete;
  TempFolderForTests& operator=(const TempFolderForTests&) = delete;

 private:
  std::filesystem::path m_path;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A journal the study folder cannot take goes to the user's state folder:
  // the tests' own, never the machine user's.
  TempFolderForTests state("brenzil-test-state-", "XDG_STATE_HOME");
  // The mark of a running experiment's window lives in the runtime folder:
  // a folder of this process's own keeps the test programs that run side by
  // side (all without a display) from seeing each other's experiments.
  TempFolderForTests runtime("brenzil-test-runtime-", "XDG_RUNTIME_DIR");
  platform::testing::StartHeadlessApplication(argc, argv);
  return RUN_ALL_TESTS();
}
