// Which device a kind makes, whether the X server has Present and the
// Wayland compositor presentation feedback, and the test
// switches that take a device or the server's Present away.
#include <QWindow>
#include <algorithm>

#include "platform/gfx/gfx_devices.h"
#include "platform/gfx/gfx_seams.h"
#include "platform/window/native_window.h"

namespace platform {
namespace {

std::vector<DeviceKind> g_unavailableKinds;
PresentDeviceFactory g_presentFactory;
bool g_presentUnavailable = false;

bool Unavailable(DeviceKind kind) {
  return std::find(g_unavailableKinds.begin(), g_unavailableKinds.end(), kind) != g_unavailableKinds.end();
}

}  // namespace

void SetPresentDeviceFactory(PresentDeviceFactory factory) { g_presentFactory = std::move(factory); }

bool GfxDevice::ServerHasPresent() {
  if (g_presentUnavailable) return false;
  return g_presentFactory ? true : XServerHasPresent();
}

bool GfxDevice::CompositorHasFeedback() { return platform::CompositorHasFeedback(); }

std::unique_ptr<GfxDevice> GfxDevice::Create(DeviceKind kind, CWnd& wnd, int width, int height) {
  QWindow* window = SurfaceOf(wnd);
  if (window == nullptr || Unavailable(kind)) return nullptr;
  switch (kind) {
    case DeviceKind::OpenGl: return CreateOpenGlDevice(*window, width, height);
    case DeviceKind::Software: return CreateRasterDevice(*window, width, height);
    case DeviceKind::Present:
      if (g_presentFactory) return g_presentFactory(*window, width, height);
      return CreateXPresentDevice(*window, width, height);
    case DeviceKind::Wayland: return CreateWaylandDevice(*window, width, height);
  }
  return nullptr;
}

namespace testing {
// Replaces the whole list rather than adding to it; an empty list makes every kind available
// again.
void SetUnavailableDeviceKinds(std::initializer_list<DeviceKind> kinds) { g_unavailableKinds.assign(kinds); }
void SetServerWithoutPresent(bool without) { g_presentUnavailable = without; }
}  // namespace testing

}  // namespace platform
