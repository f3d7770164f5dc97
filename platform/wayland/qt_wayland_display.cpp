// Qt's connection to the compositor, through its native interface (Qt 6.4's
// public native interface has no Wayland part).
#include <qpa/qplatformnativeinterface.h>

#include <QGuiApplication>

#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input_arrival.h"

namespace platform {

wl_display* QtWaylandDisplay() {
  if (qGuiApp == nullptr || !OnWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

}  // namespace platform
