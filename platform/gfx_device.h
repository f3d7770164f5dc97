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
#include <string>
#include <vector>

class CWnd;

namespace platform {

enum class DeviceKind { Hal, Ref };
enum class ResetResult { Ok, Lost, Failed };

// A time the device cannot tell.
inline constexpr std::int64_t kUnknownTime = -1;

// When the last present happened, in nanoseconds of CLOCK_MONOTONIC:
//   Hal: handedOverNs just before the buffers are swapped (the frame is
//        drawn); completedNs when glFinish after the swap returned, that is
//        when the swap is done (with swap interval 1 on a display that has a
//        refresh, after the vertical blank it waited for).
//   Ref: handedOverNs just before the backing store is flushed to the
//        window; completedNs when the flush returned: the window system has
//        the frame, but nothing tells when the screen shows it.
// Both kUnknownTime before the first present and after one that showed
// nothing.
struct PresentTimes {
  std::int64_t handedOverNs = kUnknownTime;
  std::int64_t completedNs = kUnknownTime;
};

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
  // "OpenGL <renderer name>" or "raster".
  virtual std::string Description() const = 0;
  // Makes the viewport the whole back buffer of width × height pixels.
  virtual bool SetViewport(int width, int height) = 0;
  // Resizes the back buffer. Lost: the device can no longer show anything.
  virtual ResetResult Reset(int width, int height) = 0;
  // Copies the canvas's pixels (rows `pitch` bytes apart) into the device.
  virtual void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) = 0;
  // Clears the back buffer to black, draws the uploaded canvas through the
  // transform and presents the frame. False when nothing was shown.
  virtual bool Present(const CanvasTransform& transform) = 0;
  // The times of the last Present (see PresentTimes).
  virtual PresentTimes LastPresent() const = 0;
  // A small picture (width × height words, blue in the low byte) that every
  // Present draws unscaled at window position (x, y) after the canvas: a
  // mark in the letter-box bars. Empty pixels: no overlay.
  virtual void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) = 0;
};

}  // namespace platform
