// What the graphics devices share, in a file of its own so that each
// device's file depends on it and none on another device's: the software
// devices' frame, the window's surface type, and the reset a test forces.
#include <QPainter>
#include <QWindow>
#include <cstring>
#include <optional>

#include "platform/gfx/gfx_devices.h"
#include "platform/gfx/gfx_seams.h"

namespace platform {
namespace {

std::optional<ResetResult> g_failNextReset;

}  // namespace

void SoftwareFrame::UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) {
  if (m_canvas.width() != width || m_canvas.height() != height) m_canvas = QImage(width, height, QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    std::memcpy(m_canvas.scanLine(row), reinterpret_cast<const unsigned char*>(pixels) + std::ptrdiff_t{row} * pitch,
                static_cast<std::size_t>(width) * 4);
  }
}

void SoftwareFrame::SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) {
  m_overlay = QImage();
  if (pixels.empty()) return;
  m_overlay =
      QImage(reinterpret_cast<const uchar*>(pixels.data()), width, height, width * 4, QImage::Format_RGB32).copy();
  m_overlayAt = QPoint(x, y);
}

void SoftwareFrame::Draw(QPaintDevice& device, const QRect& area, const CanvasTransform& t) const {
  QPainter painter(&device);
  painter.fillRect(area, Qt::black);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, t.scale != 1.0);
  painter.drawImage(QRectF(t.offsetX, t.offsetY, m_canvas.width() * t.scale, m_canvas.height() * t.scale), m_canvas);
  if (!m_overlay.isNull()) painter.drawImage(m_overlayAt, m_overlay);
}

ResetResult TakeForcedResetResult() {
  const std::optional<ResetResult> forced = g_failNextReset;
  g_failNextReset.reset();
  return forced.value_or(ResetResult::Ok);
}

void EnsureSurfaceType(QWindow& window, QSurface::SurfaceType type) {
  if (window.surfaceType() == type) return;
  const bool visible = window.isVisible();
  window.destroy();
  window.setSurfaceType(type);
  window.create();
  if (visible) window.setVisible(true);
}

namespace testing {
void FailNextDeviceReset(ResetResult result) { g_failNextReset = result; }
}  // namespace testing

}  // namespace platform
