// The software device that presents through the X Present extension: each
// frame is drawn into an X pixmap (shared memory where the server offers
// shared pixmaps, so that a full-screen frame is not copied through the
// socket) and queued with PresentPixmap for a refresh; the server's
// CompleteNotify event gives the UST and MSC of the refresh that showed it.
// It talks on Qt's own X connection, where the windows are; the Present
// events come through a queue of their own (xcb's special events), which
// Qt's event reader never takes.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/present.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <qguiapplication_platform.h>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "platform/gfx/gfx_devices.h"
#include "platform/gfx/present_completions.h"
#include "platform/monotonic_clock.h"

namespace platform {
namespace {

// One frame shown, one queued and one being drawn: a queued frame's pixmap
// stays untouched until the server has shown it and let it go.
constexpr int kBuffers = 3;
// How long a present waits for a pixmap the server still holds.
constexpr std::int64_t kBufferWaitNs = 200'000'000;

xcb_connection_t* QtConnection() {
  if (qGuiApp == nullptr) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

bool HasPresent(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_present_id);
  if (extension == nullptr || !extension->present) return false;
  xcb_present_query_version_reply_t* version = xcb_present_query_version_reply(
      connection, xcb_present_query_version(connection, XCB_PRESENT_MAJOR_VERSION, XCB_PRESENT_MINOR_VERSION), nullptr);
  const bool ok = version != nullptr && version->major_version >= 1;
  std::free(version);
  return ok;
}

bool ServerSharesPixmaps(xcb_connection_t* connection) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
  if (extension == nullptr || !extension->present) return false;
  xcb_shm_query_version_reply_t* version =
      xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
  const bool ok = version != nullptr && version->shared_pixmaps;
  std::free(version);
  return ok;
}

// One frame's pixels and the pixmap the server reads them from.
struct Buffer {
  xcb_pixmap_t pixmap = 0;
  xcb_shm_seg_t segment = 0;  // 0: the pixels go up with PutImage
  void* shared = nullptr;     // the shared memory, when there is a segment
  std::vector<std::uint32_t> own;
  std::uint32_t* pixels = nullptr;
};

class PresentDevice final : public GfxDevice {
 public:
  PresentDevice(xcb_connection_t* connection, xcb_window_t window) : m_c(connection), m_window(window) {}
  ~PresentDevice() override {
    m_completions.reset();
    FreeBuffers();
    if (m_gc != 0) xcb_free_gc(m_c, m_gc);
    xcb_flush(m_c);
  }

  bool Init(int width, int height) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, m_window), nullptr);
    if (geometry == nullptr) return false;
    m_depth = geometry->depth;
    std::free(geometry);
    if (m_depth != 24 && m_depth != 32) return false;
    m_sharedPixmaps = ServerSharesPixmaps(m_c);
    m_completions = std::make_unique<PresentCompletions>(m_c, m_window);
    return MakeBuffers(width, height);
  }

  DeviceKind Kind() const override { return DeviceKind::Present; }
  std::string Description() const override { return "X Present"; }
  OnsetSource Source() const override { return OnsetSource::Present; }
  double RefreshNs() const override { return m_completions->RefreshNs(); }
  CompletionMode LastCompletionMode() const override { return m_completions->LastMode(); }

  bool SetViewport(int width, int height) override {
    return (width == m_width && height == m_height) || MakeBuffers(width, height);
  }
  ResetResult Reset(int width, int height) override {
    const ResetResult forced = TakeForcedResetResult();
    if (forced != ResetResult::Ok) return forced;
    return SetViewport(width, height) ? ResetResult::Ok : ResetResult::Failed;
  }

  void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) override {
    m_frame.UploadCanvas(pixels, pitch, width, height);
  }
  void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) override {
    m_frame.SetOverlay(pixels, width, height, x, y);
  }

  // Aimed at the refresh after the server's current one, read once the
  // frame is drawn: read before, a draw that outlasts the refresh under way
  // would aim at one already gone.
  bool Present(const CanvasTransform& transform) override {
    std::function<void()> onset = TakeOnsetAction();
    Buffer* buffer = Draw(transform);
    if (buffer == nullptr) {
      m_failed = true;
      return false;
    }
    const std::int64_t current = m_completions->WaitForMsc(NextSerial(), kBufferWaitNs);
    Submit(*buffer, current == kUnknownMsc ? kUnknownMsc : current + 1, std::move(onset));
    m_completions->WaitShown();
    return m_completions->LastPresent().completedNs != kUnknownTime;
  }

  PresentTimes LastPresent() const override { return m_failed ? PresentTimes{} : m_completions->LastPresent(); }

  bool Queue(const CanvasTransform& transform, std::int64_t targetMsc) override {
    std::function<void()> onset = TakeOnsetAction();
    Buffer* buffer = Draw(transform);
    if (buffer == nullptr) return false;
    Submit(*buffer, targetMsc, std::move(onset));
    return true;
  }

  bool QueuedFrameShown() override { return m_completions->Shown(); }

 private:
  // The frame drawn into a free buffer, its pixels with the server; null
  // when no buffer came free or there is no canvas.
  Buffer* Draw(const CanvasTransform& transform) {
    Buffer* buffer = FreeBuffer();
    if (buffer == nullptr || !m_frame.HasCanvas()) return nullptr;
    QImage pixels(reinterpret_cast<uchar*>(buffer->pixels), m_width, m_height, m_width * 4, QImage::Format_RGB32);
    m_frame.Draw(pixels, pixels.rect(), transform);
    Upload(*buffer);
    return buffer;
  }

  // Target kUnknownMsc: as soon as the server can (its target 0).
  void Submit(Buffer& buffer, std::int64_t targetMsc, std::function<void()> onset) {
    m_failed = false;
    const std::uint32_t serial = NextSerial();
    const std::int64_t handedOver = MonotonicNs();
    // Expected before it is sent: the thread may hear of it at once.
    m_completions->Expect(serial, buffer.pixmap, targetMsc, handedOver, std::move(onset));
    xcb_present_pixmap(m_c, m_window, buffer.pixmap, serial, 0, 0, 0, 0, 0, 0, 0, XCB_PRESENT_OPTION_NONE,
                       static_cast<std::uint64_t>(targetMsc == kUnknownMsc ? 0 : targetMsc), 0, 0, 0, nullptr);
    xcb_flush(m_c);
  }

  // Serials of presents and questions; the completions' thread keeps one of
  // its own for its end.
  std::uint32_t NextSerial() {
    if (++m_serial == 0) ++m_serial;
    return m_serial;
  }

  Buffer* FreeBuffer() {
    std::set<xcb_pixmap_t> pixmaps;
    for (const Buffer& buffer : m_buffers)
      if (buffer.pixmap != 0) pixmaps.insert(buffer.pixmap);
    const std::optional<xcb_pixmap_t> free = m_completions->WaitForFree(pixmaps, kBufferWaitNs);
    for (Buffer& buffer : m_buffers)
      if (free && buffer.pixmap == *free) return &buffer;
    return nullptr;
  }

  // A pixmap in shared memory already holds the pixels; another gets them
  // in requests that each fit the server's limit.
  void Upload(Buffer& buffer) {
    if (buffer.segment != 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(m_width) * 4;
    const std::size_t limit = std::size_t{xcb_get_maximum_request_length(m_c)} * 4 - 64;
    const int rowsPerRequest = std::max(1, static_cast<int>(limit / rowBytes));
    for (int y = 0; y < m_height; y += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, m_height - y);
      xcb_put_image(
          m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, buffer.pixmap, m_gc, static_cast<std::uint16_t>(m_width),
          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, m_depth,
          static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)),
          reinterpret_cast<const std::uint8_t*>(buffer.pixels + std::size_t{static_cast<unsigned>(y)} * m_width));
    }
  }

  bool MakeBuffers(int width, int height) {
    FreeBuffers();
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    for (Buffer& buffer : m_buffers) {
      buffer.pixmap = xcb_generate_id(m_c);
      if (!m_sharedPixmaps || !MakeSharedPixmap(buffer)) MakeOwnPixmap(buffer);
    }
    if (m_gc == 0) {
      m_gc = xcb_generate_id(m_c);
      xcb_create_gc(m_c, m_gc, m_buffers[0].pixmap, 0, nullptr);
    }
    xcb_flush(m_c);
    return true;
  }

  bool MakeSharedPixmap(Buffer& buffer) {
    const std::size_t bytes = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* memory = shmat(id, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
      shmctl(id, IPC_RMID, nullptr);
      return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(m_c);
    xcb_generic_error_t* error =
        xcb_request_check(m_c, xcb_shm_attach_checked(m_c, segment, static_cast<std::uint32_t>(id), 0));
    // The segment goes once both sides have let it go.
    shmctl(id, IPC_RMID, nullptr);
    if (error != nullptr) {
      std::free(error);
      shmdt(memory);
      return false;
    }
    xcb_shm_create_pixmap(m_c, buffer.pixmap, m_window, static_cast<std::uint16_t>(m_width),
                          static_cast<std::uint16_t>(m_height), m_depth, segment, 0);
    buffer.segment = segment;
    buffer.shared = memory;
    buffer.pixels = static_cast<std::uint32_t*>(memory);
    return true;
  }

  void MakeOwnPixmap(Buffer& buffer) {
    xcb_create_pixmap(m_c, m_depth, buffer.pixmap, m_window, static_cast<std::uint16_t>(m_width),
                      static_cast<std::uint16_t>(m_height));
    buffer.own.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), 0);
    buffer.pixels = buffer.own.data();
  }

  void FreeBuffers() {
    if (m_completions) m_completions->ForgetPixmaps();
    for (Buffer& buffer : m_buffers) {
      if (buffer.pixmap != 0) xcb_free_pixmap(m_c, buffer.pixmap);
      if (buffer.segment != 0) xcb_shm_detach(m_c, buffer.segment);
      if (buffer.shared != nullptr) shmdt(buffer.shared);
      buffer = Buffer{};
    }
  }

  xcb_connection_t* m_c;
  xcb_window_t m_window;
  std::unique_ptr<PresentCompletions> m_completions;
  xcb_gcontext_t m_gc = 0;
  std::uint8_t m_depth = 24;
  bool m_sharedPixmaps = false;
  int m_width = 0, m_height = 0;
  std::array<Buffer, kBuffers> m_buffers;
  SoftwareFrame m_frame;
  std::uint32_t m_serial = 0;
  bool m_failed = false;  // the last Present showed nothing: its times are unknown
};

}  // namespace

bool XServerHasPresent() {
  xcb_connection_t* connection = QtConnection();
  return connection != nullptr && HasPresent(connection);
}

std::unique_ptr<GfxDevice> CreateXPresentDevice(QWindow& window, int width, int height) {
  xcb_connection_t* connection = QtConnection();
  if (connection == nullptr || !HasPresent(connection)) return nullptr;
  EnsureSurfaceType(window, QSurface::RasterSurface);
  auto device = std::make_unique<PresentDevice>(connection, static_cast<xcb_window_t>(window.winId()));
  if (!device->Init(width, height)) return nullptr;
  return device;
}

}  // namespace platform
