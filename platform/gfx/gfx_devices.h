// Inside the platform layer only: what the graphics devices' own files
// share, defined in platform/gfx/gfx_shared.cpp, and each device's maker,
// defined in the device's file, for the factory (platform/gfx/device_factory.cpp;
// platform/gfx_device.h is their face).
#pragma once

#include <QImage>
#include <QPoint>
#include <QSurface>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/glx_oml.h"
#include "platform/gfx_device.h"

class QWindow;

namespace platform {

// The surface type can change only while the window has no platform
// window: the window is destroyed and made again (a new X window).
void EnsureSurfaceType(QWindow& window, QSurface::SurfaceType type);

// The result the next Reset of any device must give (platform/gfx/gfx_seams.h), Ok
// when none is forced; taking it clears it.
ResetResult TakeForcedResetResult();

// What the software devices (raster, X Present) keep of the canvas and the
// overlay, and the frame they draw from them.
class SoftwareFrame {
 public:
  // Copies the canvas's pixels (rows `pitch` bytes apart).
  void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height);
  void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y);
  bool HasCanvas() const { return !m_canvas.isNull(); }
  // Black over `area` of `device`, then the canvas through the transform,
  // then the overlay.
  void Draw(QPaintDevice& device, const QRect& area, const CanvasTransform& t) const;

 private:
  QImage m_canvas;
  QImage m_overlay;
  QPoint m_overlayAt;
};

// The OpenGL device on the window (opengl_device.cpp); null where the
// window has no OpenGL surface or the context cannot be made.
std::unique_ptr<GfxDevice> CreateOpenGlDevice(QWindow& window, int width, int height);

// The raster device (QBackingStore) on the window (raster_device.cpp).
std::unique_ptr<GfxDevice> CreateRasterDevice(QWindow& window, int width, int height);

// The X Present device on the window (present_device.cpp); null where the
// server has no Present or the window is not an X11 one.
std::unique_ptr<GfxDevice> CreateXPresentDevice(QWindow& window, int width, int height);
bool XServerHasPresent();

// The Wayland device on the window (wayland_device.cpp); null where Qt
// does not run on its wayland platform or the compositor lacks what the
// device needs (subsurfaces, shm, presentation feedback).
std::unique_ptr<GfxDevice> CreateWaylandDevice(QWindow& window, int width, int height);
bool CompositorHasFeedback();

// Where a test stands in a presentation clock of its own for the server's
// (platform/gfx/gfx_seams.h): while set, Create(DeviceKind::Present) makes the device through it and
// ServerHasPresent is true. An empty function: the X server again.
using PresentDeviceFactory = std::function<std::unique_ptr<GfxDevice>(QWindow& window, int width, int height)>;
void SetPresentDeviceFactory(PresentDeviceFactory factory);

// The display's frame clock as the confirmed frames tell it: their UST/MSC
// pairs give the refresh interval (first to latest, so that it sharpens as
// frames come) and the refresh to aim a frame at. A pair can be out of
// step with the others (a window's MSC jumps when it moves to another
// output or is first shown; a first completion can carry a stale UST): a
// pair whose interval per refresh since the last one is not the refresh
// (off by more than a quarter), or whose count went back, starts the span
// anew from itself. Kept in the span, such a pair skews the refresh by its
// error spread over the span: 6 ms over the first 40 frames is 0.8 %, and
// 3000 ms then rounds to 178 refreshes at 60 Hz instead of 180.
class FrameClock {
 public:
  void Confirmed(std::int64_t ustNs, std::int64_t msc) {
    if (m_firstMsc == kUnknownMsc || Jumped(ustNs, msc)) {
      m_firstUstNs = ustNs;
      m_firstMsc = msc;
    }
    m_lastUstNs = ustNs;
    m_lastMsc = msc;
  }
  // 0 until two refreshes apart have been confirmed.
  double RefreshNs() const {
    if (m_firstMsc == kUnknownMsc || m_lastMsc <= m_firstMsc) return 0.0;
    return static_cast<double>(m_lastUstNs - m_firstUstNs) / static_cast<double>(m_lastMsc - m_firstMsc);
  }
  // The refresh after the one under way at `nowNs`; kUnknownMsc while the
  // refresh interval is unknown.
  std::int64_t NextMsc(std::int64_t nowNs) const {
    const double refresh = RefreshNs();
    if (refresh <= 0.0) return kUnknownMsc;
    return m_lastMsc + static_cast<std::int64_t>(static_cast<double>(nowNs - m_lastUstNs) / refresh) + 1;
  }
  // When refresh `msc` is due; kUnknownTime while the interval is unknown.
  std::int64_t DueNs(std::int64_t msc) const {
    const double refresh = RefreshNs();
    if (refresh <= 0.0) return kUnknownTime;
    return m_lastUstNs + static_cast<std::int64_t>(static_cast<double>(msc - m_lastMsc) * refresh);
  }

 private:
  bool Jumped(std::int64_t ustNs, std::int64_t msc) const {
    if (msc < m_lastMsc) return true;
    const double refresh = RefreshNs();
    if (refresh <= 0.0 || msc == m_lastMsc) return false;
    const double perRefresh = static_cast<double>(ustNs - m_lastUstNs) / static_cast<double>(msc - m_lastMsc);
    return perRefresh < refresh * 0.75 || perRefresh > refresh * 1.25;
  }

  std::int64_t m_firstUstNs = kUnknownTime, m_firstMsc = kUnknownMsc;
  std::int64_t m_lastUstNs = kUnknownTime, m_lastMsc = kUnknownMsc;
};

}  // namespace platform
