// The software device of a Wayland desktop: each frame is drawn into a
// wl_shm buffer and committed on a subsurface of the device's own over Qt's
// window (desynchronised, so that its commits go to the screen as they come;
// an empty input region, so that Qt's window keeps the input), with a
// presentation-feedback request on every commit. The compositor's answer
// gives the time, the refresh count and the flags of the refresh that
// showed the frame (wayland_completions.h). It talks on Qt's own
// connection, where the window's surface is, through an event queue of its
// own, which Qt's event reader never dispatches. Qt's window itself holds a
// black frame of the raster device, so that the compositor maps it.
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <qpa/qplatformnativeinterface.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <array>
#include <set>
#include <string>

#include "platform/gfx/gfx_devices.h"
#include "platform/gfx/wayland_completions.h"
#include "platform/monotonic_clock.h"
#include "platform/wayland/wayland_globals.h"
#include "presentation-time-client-protocol.h"

namespace platform {
namespace {

// One frame shown, one committed and one being drawn: a committed frame's
// buffer stays untouched until the compositor lets it go.
constexpr int kBuffers = 3;
// How long a present waits for a buffer the compositor still holds.
constexpr std::int64_t kBufferWaitNs = 200'000'000;
// How long the device waits for the compositor to map Qt's window.
constexpr std::int64_t kExposeWaitNs = 2'000'000'000;

// The globals the device binds, on its own queue.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wp_presentation* presentation = nullptr;
  clockid_t clock = CLOCK_MONOTONIC;
  bool clockTold = false;

  ~Globals() {
    if (presentation != nullptr) wp_presentation_destroy(presentation);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (subcompositor != nullptr) wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
  }
};

void ClockId(void* data, wp_presentation*, std::uint32_t clock) {
  auto* globals = static_cast<Globals*>(data);
  globals->clock = static_cast<clockid_t>(clock);
  globals->clockTold = true;
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  const std::string which = interface;
  if (which == wl_compositor_interface.name && version >= 4) {
    globals->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (which == wl_subcompositor_interface.name) {
    globals->subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (which == wl_shm_interface.name) {
    globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == wp_presentation_interface.name) {
    globals->presentation =
        static_cast<wp_presentation*>(wl_registry_bind(registry, name, &wp_presentation_interface, 1));
    static const wp_presentation_listener kListener = {ClockId};
    wp_presentation_add_listener(globals->presentation, &kListener, globals);
  }
}
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

wl_display* QtDisplay() {
  if (qGuiApp == nullptr || !OnWayland()) return nullptr;
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display")) : nullptr;
}

wl_surface* QtSurface(QWindow& window) {
  QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
  return native != nullptr ? static_cast<wl_surface*>(native->nativeResourceForWindow("surface", &window)) : nullptr;
}

// One frame's pixels, shared with the compositor.
struct Buffer {
  wl_buffer* buffer = nullptr;
  void* memory = nullptr;
  std::size_t bytes = 0;
};

class WaylandDevice final : public GfxDevice {
 public:
  WaylandDevice(wl_display* display, std::unique_ptr<GfxDevice> parent)
      : m_display(display), m_parent(std::move(parent)) {}
  ~WaylandDevice() override {
    m_completions.reset();
    FreeBuffers();
    if (m_subsurface != nullptr) wl_subsurface_destroy(m_subsurface);
    if (m_surface != nullptr) wl_surface_destroy(m_surface);
    m_globals.reset();
    if (m_queue != nullptr) {
      wl_display_flush(m_display);
      wl_event_queue_destroy(m_queue);
    }
  }

  bool Init(wl_surface* parent, int width, int height) {
    m_queue = wl_display_create_queue(m_display);
    if (!BindGlobals()) return false;
    m_surface = wl_compositor_create_surface(m_globals->compositor);
    m_subsurface = wl_subcompositor_get_subsurface(m_globals->subcompositor, m_surface, parent);
    wl_subsurface_set_position(m_subsurface, 0, 0);
    wl_subsurface_set_desync(m_subsurface);
    wl_region* empty = wl_compositor_create_region(m_globals->compositor);
    wl_surface_set_input_region(m_surface, empty);
    wl_region_destroy(empty);
    m_completions =
        std::make_unique<WaylandCompletions>(m_display, m_queue, m_globals->presentation, m_surface, m_globals->clock);
    return ShowBlackParent(width, height) && MakeBuffers(width, height);
  }

  DeviceKind Kind() const override { return DeviceKind::Wayland; }
  std::string Description() const override { return "Wayland"; }
  OnsetSource Source() const override { return SourceOfFeedback(m_completions->Feedback()); }
  FeedbackSeen Feedback() const override { return m_completions->Feedback(); }
  double RefreshNs() const override { return m_completions->RefreshNs(); }

  bool SetViewport(int width, int height) override {
    return (width == m_width && height == m_height) || (ShowBlackParent(width, height) && MakeBuffers(width, height));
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

  // Aimed at the refresh after the one under way, where the compositor's
  // count says which that is; else as soon as the compositor can.
  bool Present(const CanvasTransform& transform) override {
    std::function<void()> onset = TakeOnsetAction();
    Buffer* buffer = Draw(transform);
    if (buffer == nullptr) {
      m_failed = true;
      return false;
    }
    m_failed = false;
    m_completions->Submit(buffer->buffer, m_width, m_height, m_completions->NextMsc(), std::move(onset));
    m_completions->WaitShown();
    return m_completions->LastPresent().completedNs != kUnknownTime;
  }

  PresentTimes LastPresent() const override { return m_failed ? PresentTimes{} : m_completions->LastPresent(); }

  bool Queue(const CanvasTransform& transform, std::int64_t targetMsc) override {
    if (!m_completions->CanAim()) return false;
    std::function<void()> onset = TakeOnsetAction();
    Buffer* buffer = Draw(transform);
    if (buffer == nullptr) return false;
    m_failed = false;
    m_completions->Submit(buffer->buffer, m_width, m_height, targetMsc, std::move(onset));
    return true;
  }

  bool QueuedFrameShown() override { return m_completions->Shown(); }

 private:
  bool BindGlobals() {
    m_globals = std::make_unique<Globals>();
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), m_queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener kListener = {Global, GlobalRemoved};
    wl_registry_add_listener(registry, &kListener, m_globals.get());
    // The globals, then the presentation clock told on binding.
    bool ok = wl_display_roundtrip_queue(m_display, m_queue) >= 0;
    ok = ok && (m_globals->presentation == nullptr || wl_display_roundtrip_queue(m_display, m_queue) >= 0);
    wl_registry_destroy(registry);
    return ok && m_globals->compositor != nullptr && m_globals->subcompositor != nullptr && m_globals->shm != nullptr &&
           m_globals->presentation != nullptr;
  }

  // Qt's window is mapped only once it has a frame of its own: black,
  // behind the subsurface, at the window's size.
  bool ShowBlackParent(int width, int height) {
    if (m_parent->Reset(width, height) != ResetResult::Ok) return false;
    const std::uint32_t black = 0;
    m_parent->UploadCanvas(&black, 4, 1, 1);
    return m_parent->Present({});
  }

  // The frame drawn into a free buffer; null when no buffer came free or
  // there is no canvas.
  Buffer* Draw(const CanvasTransform& transform) {
    Buffer* buffer = FreeBuffer();
    if (buffer == nullptr || !m_frame.HasCanvas()) return nullptr;
    QImage pixels(static_cast<uchar*>(buffer->memory), m_width, m_height, m_width * 4, QImage::Format_RGB32);
    m_frame.Draw(pixels, pixels.rect(), transform);
    return buffer;
  }

  Buffer* FreeBuffer() {
    std::set<wl_buffer*> buffers;
    for (const Buffer& buffer : m_buffers)
      if (buffer.buffer != nullptr) buffers.insert(buffer.buffer);
    const std::optional<wl_buffer*> free = m_completions->WaitForFree(buffers, kBufferWaitNs);
    for (Buffer& buffer : m_buffers)
      if (free && buffer.buffer == *free) return &buffer;
    return nullptr;
  }

  bool MakeBuffers(int width, int height) {
    FreeBuffers();
    if (width <= 0 || height <= 0) return false;
    m_width = width;
    m_height = height;
    for (Buffer& buffer : m_buffers)
      if (!MakeBuffer(buffer)) return false;
    wl_display_flush(m_display);
    return true;
  }

  bool MakeBuffer(Buffer& buffer) {
    const int stride = m_width * 4;
    buffer.bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(m_height);
    const int fd = memfd_create("brenzil-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(buffer.bytes)) != 0) {
      close(fd);
      return false;
    }
    buffer.memory = mmap(nullptr, buffer.bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (buffer.memory == MAP_FAILED) {
      buffer.memory = nullptr;
      close(fd);
      return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(m_globals->shm, fd, static_cast<std::int32_t>(buffer.bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, m_width, m_height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    m_completions->Watch(buffer.buffer);
    return true;
  }

  void FreeBuffers() {
    if (m_completions) m_completions->ForgetBuffers();
    for (Buffer& buffer : m_buffers) {
      if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
      if (buffer.memory != nullptr) munmap(buffer.memory, buffer.bytes);
      buffer = Buffer{};
    }
  }

  wl_display* m_display;
  std::unique_ptr<GfxDevice> m_parent;
  wl_event_queue* m_queue = nullptr;
  std::unique_ptr<Globals> m_globals;
  wl_surface* m_surface = nullptr;
  wl_subsurface* m_subsurface = nullptr;
  std::unique_ptr<WaylandCompletions> m_completions;
  int m_width = 0, m_height = 0;
  std::array<Buffer, kBuffers> m_buffers;
  SoftwareFrame m_frame;
  bool m_failed = false;  // the last Present showed nothing: its times are unknown
};

// A compositor maps a window only after its first configure has been
// answered, which Qt does on the GUI thread as it takes in the events: until
// then the window's frame, and the subsurface over it, go nowhere (weston
// discards their feedback).
void WaitUntilExposed(QWindow& window) {
  const std::int64_t deadline = MonotonicNs() + kExposeWaitNs;
  while (!window.isExposed() && MonotonicNs() < deadline) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

bool CompositorHasFeedback() {
  if (QtDisplay() == nullptr) return false;
  const std::optional<std::vector<std::string>> globals = WaylandGlobals();
  if (!globals) return false;
  for (const std::string& name : *globals)
    if (name == kPresentationGlobal) return true;
  return false;
}

std::unique_ptr<GfxDevice> CreateWaylandDevice(QWindow& window, int width, int height) {
  wl_display* display = QtDisplay();
  if (display == nullptr) return nullptr;
  std::unique_ptr<GfxDevice> parent = CreateRasterDevice(window, width, height);
  WaitUntilExposed(window);
  wl_surface* surface = QtSurface(window);
  if (surface == nullptr) return nullptr;
  auto device = std::make_unique<WaylandDevice>(display, std::move(parent));
  if (!device->Init(surface, width, height)) return nullptr;
  return device;
}

}  // namespace platform
