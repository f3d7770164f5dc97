#include <string_view>

#include "app/my_app.h"

// The application object; the framework runs it when the program starts.
CMyApp theApp;

// "--pilot" starts straight into a pilot run; every other argument is the
// window system's.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--pilot") theApp.m_bPilotAtStart = true;
  }
  return AfxWinMain(argc, argv);
}
