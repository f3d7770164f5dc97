/*
 * Starts a Qt application that needs no display, and lets a test read and trigger a window's menu
 * items by their texts. The application has to be started first, since the menu helpers search
 * Qt's list of live top-level widgets. Reading and choosing share one walk over the menu bar, so
 * both see the items in the same order.
 */
#include "testing/hooks.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>

#include "platform/internal/native_window.h"
#include "platform/internal/xtest_keys.h"

namespace platform::testing {

void StartHeadlessApplication(int& argc, char** argv) {
  // The last argument 0 keeps a value already in the environment, so a caller can pick another
  // platform. Qt reads these variables while the application is constructed, so they have to be
  // set before that.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  // Qt refuses a runtime folder that others may read; as root there is none.
  const auto runtime = std::filesystem::temp_directory_path() / ("brenzil-runtime-" + std::to_string(getuid()));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
  QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
  // Made on the first call and not deleted, so a second call reuses it. Qt keeps the reference to
  // argc, so argc and argv must live as long as the application.
  static QApplication* app = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  (void)app;
}

namespace {

QMenuBar* MenuBarOf(const CWnd& frame) {
  const QWindow* window = SurfaceOf(frame);
  if (window == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* mainWindow = qobject_cast<QMainWindow*>(widget);
    if (mainWindow != nullptr && mainWindow->windowHandle() == window) return mainWindow->menuBar();
  }
  return nullptr;
}

// Calls `visit` with each item of each pop-up until it returns true.
template <class Visit>
void ForEachMenuItem(const CWnd& frame, Visit visit) {
  const QMenuBar* bar = MenuBarOf(frame);
  if (bar == nullptr) return;
  for (const QAction* popup : bar->actions()) {
    if (popup->menu() == nullptr) continue;
    for (QAction* item : popup->menu()->actions()) {
      if (visit(popup->text().toStdString(), *item)) return;
    }
  }
}

}  // namespace

std::vector<std::string> MenuItemTexts(const CWnd& frame) {
  std::vector<std::string> texts;
  ForEachMenuItem(frame, [&texts](const std::string& popup, const QAction& item) {
    texts.push_back(popup + "/" + item.text().toStdString());
    return false;
  });
  return texts;
}

bool ChooseMenuItem(const CWnd& frame, const std::string& popupText, const std::string& itemText) {
  QAction* chosen = nullptr;
  ForEachMenuItem(frame, [&](const std::string& popup, QAction& item) {
    // Texts are compared whole, mnemonic "&" included; the first match ends the walk.
    if (popup == popupText && item.text().toStdString() == itemText) chosen = &item;
    return chosen != nullptr;
  });
  if (chosen == nullptr) return false;
  chosen->trigger();
  return true;
}

std::size_t QtWindowCount() { return static_cast<std::size_t>(QGuiApplication::allWindows().size()); }

bool InjectMouseButtonX11(unsigned button, bool down) { return InjectButtonX11(button, down); }

}  // namespace platform::testing
