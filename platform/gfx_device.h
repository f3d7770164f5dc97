// A graphics device on a window: it holds an uploaded canvas of 32-bit pixels
// and shows it, scaled and placed by a letter-box transform, as one frame.
//
//   Hal: OpenGL through a QOpenGLContext on the window. Swap interval 1, and
//        Present waits until the swap is done, so that "Present returned"
//        means the frame is on its way to the screen.
//   Ref: raster through a QBackingStore; Qt scales the canvas.
#pragma once

#include <cstdint>
#include <memory>

class CWnd;

namespace platform {

enum class DeviceKind { Hal, Ref };
enum class ResetResult { Ok, Lost, Failed };

// Canvas pixel (x, y) is shown at window position
// (x × scale + offsetX, y × scale + offsetY).
struct CanvasTransform {
  double scale = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
};

class GfxDevice {
 public:
  // A device of `kind` on the window, with a back buffer of the given size;
  // null when the kind is not available here (no OpenGL, say).
  static std::unique_ptr<GfxDevice> Create(DeviceKind kind, CWnd& window, int width, int height);
  virtual ~GfxDevice() = default;

  virtual DeviceKind Kind() const = 0;
  // Makes the viewport the whole back buffer of width × height pixels.
  virtual bool SetViewport(int width, int height) = 0;
  // Resizes the back buffer. Lost: the device can no longer show anything.
  virtual ResetResult Reset(int width, int height) = 0;
  // Copies the canvas's pixels (rows `pitch` bytes apart) into the device.
  virtual void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) = 0;
  // Clears the back buffer to black, draws the uploaded canvas through the
  // transform and presents the frame. False when nothing was shown.
  virtual bool Present(const CanvasTransform& transform) = 0;
  // How long the last Present that showed a frame waited for it to be
  // shown: the swap and the wait for it (OpenGL), the flush to the window
  // (raster). Nanoseconds; 0 before the first frame.
  virtual std::int64_t LastSwapWaitNs() const = 0;
};

namespace testing {
// The next Reset of any device fails with this result instead of resizing.
void FailNextDeviceReset(ResetResult result);
// Device kinds that Create refuses, as on a machine without them.
void SetUnavailableDeviceKinds(bool hal, bool ref);
}  // namespace testing

}  // namespace platform
