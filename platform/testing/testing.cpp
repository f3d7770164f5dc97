/*
 * Test seams for the platform layer: a present device with computed refresh times, a Qt
 * application that needs no display, and access to a frame's menus. A factory hook puts the device
 * in place; it draws through a raster device and derives frame times from one epoch and a fixed
 * frame length. A frame either blocks until the next refresh or is queued and polled for, its
 * onset action then running on a separate thread. The application must exist before the menu
 * functions can find any widget.
 */
#include "platform/window/app_seams.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/gfx/gfx_devices.h"
#include "platform/gfx/gfx_seams.h"
#include "platform/monotonic_clock.h"
#include "platform/window/native_window.h"
#include "platform/x11/xtest_keys.h"

namespace platform::testing {

namespace {

// Draws through the raster device and confirms frames on the test's clock.
class FakePresentDevice final : public GfxDevice {
 public:
  FakePresentDevice(std::unique_ptr<GfxDevice> raster, FakePresentClock clock)
      : m_raster(std::move(raster)), m_frameNs(clock.frame.count()), m_late(clock.lateFrames) {}

  DeviceKind Kind() const override { return DeviceKind::Present; }
  std::string Description() const override { return "X Present"; }
  OnsetSource Source() const override { return OnsetSource::Present; }
  double RefreshNs() const override { return static_cast<double>(m_frameNs); }
  bool SetViewport(int width, int height) override { return m_raster->SetViewport(width, height); }
  ResetResult Reset(int width, int height) override { return m_raster->Reset(width, height); }
  void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) override {
    m_raster->UploadCanvas(pixels, pitch, width, height);
  }
  void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) override {
    m_raster->SetOverlay(pixels, width, height, x, y);
  }
  PresentTimes LastPresent() const override { return m_last; }

  ~FakePresentDevice() override {
    // Destroying a std::thread that is still joinable terminates the program, so this waits until
    // a pending onset action has run.
    if (m_onsetThread.joinable()) m_onsetThread.join();
  }

  bool Present(const CanvasTransform& transform) override {
    const std::function<void()> onset = TakeOnsetAction();
    const std::int64_t handedOver = MonotonicNs();
    // The first refresh strictly after the hand-over: with 10 ms frames, 25 ms after the epoch
    // gives 25 / 10 + 1 = 3, shown at 30 ms, and exactly 20 ms gives 3 as well. The frame length
    // must not be zero.
    const std::int64_t msc = (handedOver - m_epochNs) / m_frameNs + 1;
    while (MonotonicNs() < UstOf(msc)) std::this_thread::yield();
    // Target and actual refresh are the same here; m_late delays queued frames only.
    Show(transform, handedOver, msc, msc);
    if (onset) onset();
    return true;
  }
  // As the X Present device does, a thread of the device's own runs the
  // onset action when the frame's refresh comes, whenever the caller polls.
  bool Queue(const CanvasTransform& transform, std::int64_t targetMsc) override {
    // Assigning over a joinable thread would terminate the program, so the earlier frame's onset
    // action finishes first, which can block until that frame's refresh.
    if (m_onsetThread.joinable()) m_onsetThread.join();
    m_queued = Queued{transform, MonotonicNs(), targetMsc};
    if (std::function<void()> onset = TakeOnsetAction()) {
      const std::int64_t ust = UstOf(targetMsc + m_late);
      // The thread holds its own copies of the time and the action and touches no member, so it
      // shares nothing with polling on the caller's thread.
      m_onsetThread = std::thread([ust, onset = std::move(onset)] {
        while (MonotonicNs() < ust) std::this_thread::sleep_for(std::chrono::microseconds(50));
        onset();
      });
    }
    return true;
  }
  // True at once when nothing is queued. With m_late at 2, a frame meant for refresh 5 counts as
  // shown from refresh 7, and LastPresent() then gives both numbers. The raster is drawn at the
  // first poll after that refresh, but the time reported is the computed one.
  bool QueuedFrameShown() override {
    if (!m_queued) return true;
    const std::int64_t msc = m_queued->targetMsc + m_late;
    if (MonotonicNs() < UstOf(msc)) return false;
    // As the X Present device does: the onset action is done before the
    // frame counts as shown.
    if (m_onsetThread.joinable()) m_onsetThread.join();
    Show(m_queued->transform, m_queued->handedOverNs, m_queued->targetMsc, msc);
    m_queued.reset();
    return true;
  }

 private:
  struct Queued {
    CanvasTransform transform;
    std::int64_t handedOverNs;
    std::int64_t targetMsc;
  };

  std::int64_t UstOf(std::int64_t msc) const { return m_epochNs + msc * m_frameNs; }
  bool Show(const CanvasTransform& transform, std::int64_t handedOver, std::int64_t target, std::int64_t msc) {
    m_raster->Present(transform);
    m_last = {handedOver, UstOf(msc), msc, target};
    return true;
  }

  std::unique_ptr<GfxDevice> m_raster;
  std::int64_t m_frameNs;
  std::int64_t m_late;
  // Whole microseconds, as a server's UST.
  std::int64_t m_epochNs = MonotonicNs() / 1000 * 1000;
  std::optional<Queued> m_queued;
  PresentTimes m_last;
  std::thread m_onsetThread;
};

}  // namespace

void UseFakePresentClock(std::optional<FakePresentClock> clock) {
  if (!clock) {
    SetPresentDeviceFactory({});
    return;
  }
  // The settings are copied into the factory; each device made from them starts its own epoch.
  SetPresentDeviceFactory([clock = *clock](QWindow& window, int width, int height) -> std::unique_ptr<GfxDevice> {
    return std::make_unique<FakePresentDevice>(CreateRasterDevice(window, width, height), clock);
  });
}

void StartHeadlessApplication(int& argc, char** argv) {
  // The final 0 keeps a value already in the environment. Qt reads these variables while the
  // application is constructed, so they are set before it.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  // Qt refuses a runtime folder that others may read; as root there is none.
  const auto runtime = std::filesystem::temp_directory_path() / ("brenzil-runtime-" + std::to_string(getuid()));
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
  QCoreApplication::setAttribute(Qt::AA_SynthesizeMouseForUnhandledTouchEvents, false);
  // Static, so a second call constructs no second application. Qt keeps referring to argc and
  // argv, which must outlive it.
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
    // menuBar() creates an empty bar where there is none, so null from this function means that no
    // main window matched.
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
      // Leaves both loops, so later pop-ups are not visited either.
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
    if (popup == popupText && item.text().toStdString() == itemText) chosen = &item;
    return chosen != nullptr;
  });
  if (chosen == nullptr) return false;
  // Triggered after the walk, so a handler that changes the menus cannot disturb the loops.
  chosen->trigger();
  return true;
}

// Hidden windows count too, as does a disposed pop-up's surface until its deleteLater() has taken
// effect.
std::size_t QtWindowCount() { return static_cast<std::size_t>(QGuiApplication::allWindows().size()); }

bool InjectMouseButtonX11(unsigned button, bool down) { return InjectButtonX11(button, down); }

}  // namespace platform::testing
