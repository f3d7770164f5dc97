#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_platform.h"
#include "platform/events/message_queue_internal.h"
#include "platform/events/session_end.h"
#include "platform/message_queue.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/window/qt_window.h"
#include "platform/x11/on_x11.h"
#include "platform/x11/xtest_keys.h"

namespace {

platform::Application* g_app = nullptr;
// True from the application object's start-up to the end of its exit.
bool g_appRunning = false;

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

platform::SessionFacts ReadSession() {
  platform::SessionFacts session{Env("QT_QPA_PLATFORM"), Env("DISPLAY"), Env("WAYLAND_DISPLAY"),
                                 Env("XDG_SESSION_TYPE")};
  if (session.requested.empty() && !session.waylandDisplay.empty()) {
    const std::optional<std::vector<std::string>> globals = platform::WaylandGlobals();
    session.compositorReachable = globals.has_value();
    for (const std::string& name : globals.value_or(std::vector<std::string>{}))
      if (name == platform::kPresentationGlobal) session.compositorHasFeedback = true;
  }
  return session;
}

// Brenzil shows its frames where the display confirms them: natively on a
// Wayland compositor that gives presentation feedback, else on X11, whose
// server takes the injected marker keys too. QT_QPA_PLATFORM overrides.
bool PrepareDisplayPlatform() {
  const platform::SessionFacts session = ReadSession();
  switch (platform::ChooseQtPlatform(session)) {
    case platform::QtPlatform::AsRequested: return true;
    case platform::QtPlatform::Wayland:
      setenv("QT_QPA_PLATFORM", platform::kWaylandPlatform, 1);
      // No Wayland program can type into another: the marker keys go into
      // the desktop's Xwayland where one is reachable (platform::SendMarkerKey).
      if (platform::X11DisplayReachable()) {
        std::fprintf(stderr,
                     "brenzil: running natively on Wayland. The marker keys go into its Xwayland (DISPLAY=%s), where "
                     "X recording programs hear them; Wayland programs cannot.\n",
                     session.display.c_str());
      } else {
        std::fprintf(stderr,
                     "brenzil: running natively on Wayland without Xwayland: no marker key goes out (no Wayland "
                     "program can type into another). Connect a trigger box for the markers: see the trigger port.\n");
      }
      return true;
    case platform::QtPlatform::None:
      std::fprintf(stderr,
                   "brenzil: no display. Brenzil shows the experiment in a window and needs a Wayland compositor\n"
                   "(WAYLAND_DISPLAY) or an X server (DISPLAY: Xorg, or XWayland in a Wayland session). Start it from\n"
                   "a graphical session. On a machine without a screen, run it under Xvfb: xvfb-run -a -s \"-screen 0 "
                   "1920x1080x24\" brenzil\n");
      return false;
    case platform::QtPlatform::X11: break;
  }
  if (!platform::X11DisplayReachable()) {
    std::fprintf(stderr, "brenzil: cannot connect to the X server of DISPLAY=%s. Is the graphical session running?\n",
                 session.display.c_str());
    return false;
  }
  setenv("QT_QPA_PLATFORM", platform::kX11Platform, 1);
  return true;
}

// A window destroyed by the program's own handlers hands its Qt objects to
// deleteLater, which Qt honours only inside a QEventLoop; this loop is not
// one, so without this an experiment's window and dialogs would live on,
// hidden, until the program ends. Called only from the application's loop,
// where no handler is running and so no Qt object in use can go.
void DeleteDestroyedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The window system may end the process itself: Qt's xcb platform (and
// Xlib) call exit() when the connection to the X server breaks. The static
// objects' destructors would then release windows and OpenGL contexts of a
// display that is gone, and crash. Instead the application's own exit runs,
// which needs no display (the clock stops, the settings are saved), and the
// process ends at once, before those destructors. What an experiment had
// finished is already on the disk in its journal.
void EndAfterTheDisplayIsGone() {
  if (!g_appRunning) return;
  g_appRunning = false;
  platform::MarkSessionEnding();
  if (g_app != nullptr) g_app->Finish();
  std::_Exit(1);
}

// The thread's loop ends when the main window goes.
void QuitWhenMainWindowGoes(CWnd* destroyed) {
  if (g_app != nullptr && g_app->m_mainWnd == destroyed) PostQuitMessage(0);
}

}  // namespace

namespace platform {

Application::Application() {
  g_app = this;
  platform::SetWindowDestroyedObserver(QuitWhenMainWindowGoes);
}
Application::~Application() {
  if (g_app != this) return;
  g_app = nullptr;
  platform::SetWindowDestroyedObserver(nullptr);
}

Application* RunningApplication() { return g_app; }

int Application::Finish() { return 0; }

int Application::Run() {
  int exitCode = 0;
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        exitCode = static_cast<int>(msg.wParam);
        break;
      }
      DispatchMessage(&msg);
      continue;
    }
    DeleteDestroyedWindows();
    platform::ProcessQtEvents(true);
  }
  DeleteDestroyedWindows();
  // The main window's object is the framework's once its window is gone.
  if (m_mainWnd != nullptr && !m_mainWnd->HasWindow()) {
    delete m_mainWnd;
    m_mainWnd = nullptr;
  }
  return exitCode;
}

std::string ProgramName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
}

}  // namespace platform

std::string platform::WindowClass() {
  // Every window of the program paints a black background under an arrow
  // cursor, so the class needs no record beyond its name.
  return "BrenzilWindow";
}

int platform::RunApplication(Application& app, int argc, char** argv) {
  if (!PrepareDisplayPlatform()) return 1;
  // Every size the program reads is in physical pixels.
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
  QApplication qtApp(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  platform::ListenForSessionEnd();
  g_appRunning = true;
  std::atexit(EndAfterTheDisplayIsGone);
  int exitCode = 0;
  if (app.Start()) exitCode = app.Run();
  g_appRunning = false;
  const int finishCode = app.Finish();
  return exitCode != 0 ? exitCode : finishCode;
}
