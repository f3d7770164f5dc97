// The compositor's globals and the desktop's name, for the platform choice
// at start and for the display stack.
#include "platform/wayland/wayland_globals.h"

#include <wayland-client.h>

#include <QGuiApplication>
#include <QLatin1String>
#include <cstdlib>

#include "platform/display_server.h"
#include "platform/gfx/gfx_seams.h"

namespace platform {
namespace {

std::optional<WaylandCompositorFacts> g_standInFacts;
bool g_useStandIn = false;

void Global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  static_cast<std::vector<std::string>*>(data)->emplace_back(interface);
}
// Does nothing, but must exist: libwayland aborts when an event meets a null listener entry.
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

}  // namespace

std::optional<std::vector<std::string>> WaylandGlobals() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  // Checked first because wl_display_connect(nullptr) would otherwise fall back to wayland-0 when
  // the variable is unset.
  if (name == nullptr || *name == '\0') return std::nullopt;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return std::nullopt;
  std::vector<std::string> globals;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener kListener = {Global, GlobalRemoved};
  wl_registry_add_listener(registry, &kListener, &globals);
  // The round trip returns once the compositor has answered the registry request, so Global has by
  // then filled `globals`.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return std::nullopt;
  return globals;
}

bool OnWayland() { return QGuiApplication::platformName() == QLatin1String(kWaylandPlatform); }

std::optional<WaylandCompositorFacts> ProbeWaylandCompositor() {
  if (g_useStandIn) return g_standInFacts;
  if (qGuiApp == nullptr || !OnWayland()) return std::nullopt;
  WaylandCompositorFacts facts;
  // A failed connection leaves the list empty; nullopt from this function means that Qt is not on
  // Wayland.
  facts.globals = WaylandGlobals().value_or(std::vector<std::string>{});
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (desktop != nullptr) facts.currentDesktop = desktop;
  return facts;
}

namespace testing {
// An empty outer optional brings back real probing; an outer one holding nullopt makes
// ProbeWaylandCompositor return nullopt.
void UseWaylandCompositorFacts(std::optional<std::optional<WaylandCompositorFacts>> facts) {
  g_useStandIn = facts.has_value();
  g_standInFacts = facts.value_or(std::nullopt);
}
}  // namespace testing

}  // namespace platform
