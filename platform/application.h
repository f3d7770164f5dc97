// The application object, window classes and the thread's message loop.
#pragma once

#include <string>

#include "platform/win_types.h"
#include "platform/window.h"

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Start-up; the loop runs only if it returns true.
  virtual bool InitInstance() = 0;
  // Exit; its result is the program's exit code.
  virtual int ExitInstance();
  // Dispatches the thread's messages until WM_QUIT, which the destruction of
  // the main window posts. Then deletes the main window object.
  int Run();

  CWnd* m_mainWnd = nullptr;
};

CWinApp* AfxGetApp();

// The executable's file name without folder and extension.
std::string AfxGetAppName();

// Class styles, cursors and brushes of AfxRegisterWndClass.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
enum class StockCursor { Arrow };
enum class StockBrush { Black };

// Registers a window class and returns its name. Windows of the class fill
// their background with the brush and show the cursor over their client area.
std::string AfxRegisterWndClass(UINT classStyle, StockCursor cursor, StockBrush background);

// The program's entry: starts the window system on an X11 display (or on the
// platform QT_QPA_PLATFORM names), runs the application object's
// InitInstance, Run and ExitInstance. Without any display it prints why and
// returns 1. When the window system ends the process while the application
// runs (the X server has gone), ExitInstance still runs and the process ends
// with 1 at once, without destroying static objects on a dead display.
int AfxWinMain(int argc, char** argv);
