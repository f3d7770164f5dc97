#include "platform/testing.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>

namespace platform::testing {

void StartHeadlessApplication(int& argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  // Qt refuses a runtime folder that others may read; as root there is none.
  const auto runtime = std::filesystem::temp_directory_path() / ("brenzil-runtime-" + std::to_string(getuid()));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
  QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
  static QApplication* app = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  (void)app;
}

}  // namespace platform::testing
