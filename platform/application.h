// The application object, the window class and the thread's message loop.
#pragma once

#include <string>

#include "platform/window.h"

namespace platform {

// The program's application object: its start-up, its exit and its main
// window. main() owns it and hands it to RunApplication.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Start-up; the loop runs only if it returns true.
  virtual bool Start() = 0;
  // Exit; its result is the program's exit code.
  virtual int Finish();
  // Dispatches the thread's messages until WM_QUIT, which the destruction of
  // the main window posts. Then deletes the main window object.
  int Run();

  CWnd* m_mainWnd = nullptr;
};

// The application object made last and not yet destroyed, or null.
Application* RunningApplication();

// The executable's file name without folder and extension.
std::string ProgramName();

}  // namespace platform

namespace platform {
// The name of the one window class of the program: its windows fill their
// background with black, show the arrow cursor over their client area and
// are painted whole again when their size changes.
std::string WindowClass();
}  // namespace platform

namespace platform {
// The program's entry: starts the window system on an X11 display (or on the
// platform QT_QPA_PLATFORM names), runs the application's Start, Run and
// Finish. Without any display it prints why and returns 1. When the window
// system ends the process while the application runs (the X server has
// gone), Finish still runs and the process ends with 1 at once, without
// destroying static objects on a dead display.
int RunApplication(Application& app, int argc, char** argv);
}  // namespace platform
