#include <string_view>

#include "app/my_app.h"

// The application object; the framework runs it when the program starts.
CMyApp theApp;

namespace {

// The program's own options: "--pilot" starts straight into a pilot run,
// "--check-display" runs the display check alone. Every other argument is
// the window system's.
void ReadOptions(int argc, char** argv, CMyApp& app) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option(argv[i]);
    if (option == "--pilot") app.m_bPilotAtStart = true;
    if (option == "--check-display") app.m_bCheckDisplayOnly = true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ReadOptions(argc, argv, theApp);
  return AfxWinMain(argc, argv);
}
