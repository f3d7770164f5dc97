// The raster device: the canvas is drawn into a QBackingStore on the window
// and flushed to it; nothing tells when the screen shows the frame.
#include <QBackingStore>
#include <QWindow>

#include "platform/gfx/gfx_devices.h"
#include "platform/monotonic_clock.h"

namespace platform {
namespace {

// Shows a canvas by painting it in software on the calling thread. UploadCanvas and SetOverlay
// only hand their pixels to m_frame; Present then draws both into the store, flushes it and
// records the times that LastPresent returns. Present needs an uploaded canvas and a non-empty
// size, or it returns false.
class RasterDevice final : public GfxDevice {
 public:
  RasterDevice(QWindow& window, int width, int height) : m_window(window), m_store(&window), m_size(width, height) {
    m_store.resize(m_size);
  }

  DeviceKind Kind() const override { return DeviceKind::Software; }
  std::string Description() const override { return "raster"; }
  bool SetViewport(int width, int height) override {
    // Changes only the area that Present paints and flushes; the store is resized in Reset.
    m_size = QSize(width, height);
    return true;
  }
  ResetResult Reset(int width, int height) override {
    const ResetResult forced = TakeForcedResetResult();
    // A forced result returns before the size or the store is touched.
    if (forced != ResetResult::Ok) return forced;
    m_size = QSize(width, height);
    m_store.resize(m_size);
    return ResetResult::Ok;
  }
  void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) override {
    m_frame.UploadCanvas(pixels, pitch, width, height);
  }
  bool Present(const CanvasTransform& t) override {
    // Cleared first, so that a present that returns early leaves unknown times, not the previous
    // frame's.
    m_lastPresent = {};
    // Taken before the checks, so that a frame not shown drops its action instead of leaving it to
    // the next one.
    const std::function<void()> onset = TakeOnsetAction();
    if (!m_frame.HasCanvas() || m_size.isEmpty()) return false;
    const QRect area(QPoint(0, 0), m_size);
    m_store.beginPaint(area);
    QPaintDevice* device = m_store.paintDevice();
    if (device == nullptr) return false;
    m_frame.Draw(*device, area, t);
    m_store.endPaint();
    // Read after drawing, so the interval up to completedNs covers the flush alone.
    const std::int64_t handedOver = MonotonicNs();
    m_store.flush(area);
    m_lastPresent = {handedOver, MonotonicNs()};
    if (onset) onset();
    return true;
  }

  PresentTimes LastPresent() const override { return m_lastPresent; }

  void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) override {
    m_frame.SetOverlay(pixels, width, height, x, y);
  }

 private:
  QWindow& m_window;
  QBackingStore m_store;
  QSize m_size;
  SoftwareFrame m_frame;
  PresentTimes m_lastPresent;
};

}  // namespace

std::unique_ptr<GfxDevice> CreateRasterDevice(QWindow& window, int width, int height) {
  EnsureSurfaceType(window, QSurface::RasterSurface);
  return std::make_unique<RasterDevice>(window, width, height);
}

}  // namespace platform
