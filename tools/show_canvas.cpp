// brenzil-show-canvas PICTURE [opengl|raster]: shows one composed screen of
// a trial in the experiment window, full screen, until it is ended: PICTURE
// on the left as a trial places it, a box of the same size on the right
// holding the probe "＊", and the fixation cross "＋" in the centre. The
// display takes the device the program would take, or the one named. It
// prints the device it took ("opengl", "present" or "raster") and
// "presented" once the screen is up, so that a test can look at the screen
// through the letter-box on a real X server.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "display/display_window.h"
#include "platform/application.h"
#include "platform/gfx_device.h"
#include "platform/system.h"

namespace {

constexpr char kProgram[] = "brenzil-show-canvas";
constexpr char kCross[] = "＋";
constexpr char kStar[] = "＊";
constexpr platform::TextLayout kCentred = platform::text::Centred | platform::text::Middle | platform::text::SingleLine;

const char* DeviceName(const platform::GfxDevice& device) {
  switch (device.Kind()) {
    case platform::DeviceKind::OpenGl: return "opengl";
    case platform::DeviceKind::Software: return "raster";
    case platform::DeviceKind::Present: return "present";
    case platform::DeviceKind::Wayland: return "wayland";
  }
  return "";
}

std::string g_picture;
// The device asked for; none: the program's own choice.
std::optional<platform::DeviceKind> g_kind;

// The experiment window, but drawn again whenever the window system asks, as
// nothing else here presents once the screen is up.
class CanvasWindow : public DisplayWindow {
 protected:
  void OnPaint() override {
    if (m_device) PresentCanvas();
  }
  std::unique_ptr<platform::GfxDevice> CreateDevice() override {
    if (!g_kind) return DisplayWindow::CreateDevice();
    return platform::GfxDevice::Create(*g_kind, *this, m_windowWidth, m_windowHeight);
  }
};

// The probe screen of a trial whose left picture is `picture`, laid out as
// trial preparation does. False when the picture does not load.
bool ComposeScreen(DisplayWindow& wnd, const std::string& picture) {
  TextureTable& table = wnd.m_textures;
  const int left = table.LoadTexture(picture);
  if (left == -1) return false;
  const std::int32_t width = table.Entry(left)->width, height = table.Entry(left)->height;
  const int box = table.CreateBlankTexture(width, height);
  const int fixation = table.CreateBlankTexture(100, 100);
  if (box == -1 || fixation == -1) return false;
  wnd.DrawTextToTexture(box, kStar, nullptr, kCentred);
  wnd.DrawTextToTexture(fixation, kCross, nullptr, kCentred);
  table.ClearCanvas();
  table.CopyToCanvas(left, 0, (1024 - height) / 2);
  table.CopyToCanvas(box, 1279 - width, (1024 - height) / 2);
  table.CopyToCanvas(fixation, 590, 462);
  return true;
}

class ShowCanvasApp : public platform::Application {
 public:
  bool Start() override {
    auto* wnd = new CanvasWindow;
    m_mainWnd = wnd;
    const platform::Rect screen = platform::ScreenRect();
    if (!wnd->CreateSurface(platform::WindowClass(), "Experiment Window", screen)) {
      return Fail("cannot create the window");
    }
    wnd->ShowFullScreen();
    wnd->PaintNow();
    if (!wnd->InitDisplay()) return Fail("cannot initialise the display");
    if (!ComposeScreen(*wnd, g_picture)) return Fail("cannot load the picture");
    if (!wnd->PresentCanvas()) return Fail("nothing was presented");
    std::printf("device: %s\npresented\n", DeviceName(*wnd->m_device));
    std::fflush(stdout);
    return true;
  }

  int Finish() override {
    delete m_mainWnd;
    m_mainWnd = nullptr;
    return m_failed ? 1 : 0;
  }

 private:
  bool Fail(const char* message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message);
    m_failed = true;
    return false;
  }

  bool m_failed = false;
};

}  // namespace

int main(int argc, char** argv) {
  const bool named = argc == 3 && (std::strcmp(argv[2], "raster") == 0 || std::strcmp(argv[2], "opengl") == 0);
  if (argc < 2 || argc > 3 || (argc == 3 && !named)) {
    std::fprintf(stderr, "usage: %s PICTURE [opengl|raster]\n", kProgram);
    return 2;
  }
  g_picture = argv[1];
  if (named)
    g_kind = std::strcmp(argv[2], "raster") == 0 ? platform::DeviceKind::Software : platform::DeviceKind::OpenGl;
  ShowCanvasApp app;
  return platform::RunApplication(app, argc, argv);
}
