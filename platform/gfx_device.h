// A graphics device on a window: it holds an uploaded canvas of 32-bit pixels
// and shows it, scaled and placed by a letter-box transform, as one frame.
//
//   OpenGl:   OpenGL through a QOpenGLContext on the window. Swap interval
//             1, and Present waits until the swap is done, so that "Present
//             returned" means the frame is on its way to the screen.
//   Software: raster through a QBackingStore; Qt scales the canvas.
//   Present:  where the X server has the Present extension, the software
//             device that presents through it: each frame goes into an X
//             pixmap and is queued for a refresh, and the server's
//             completion event tells when the screen showed it.
//   Wayland:  on a Wayland desktop whose compositor offers presentation
//             feedback, the software device that presents on a surface of
//             its own and hears, for each frame, when the compositor showed
//             it, on which refresh, and with which flags.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CWnd;

namespace platform {

enum class DeviceKind { OpenGl, Software, Present, Wayland };
enum class ResetResult { Ok, Lost, Failed };

// A time the device cannot tell.
inline constexpr std::int64_t kUnknownTime = -1;
// A refresh count the device cannot tell.
inline constexpr std::int64_t kUnknownMsc = -1;

// Which clock a device's onsets are on.
//   HandedOver: when the program handed the frame over (see PresentTimes);
//               nothing tells when the screen showed it.
//   Present:    the X Present extension's completion event: the server's
//               UST (CLOCK_MONOTONIC, µs) and frame counter (MSC) of the
//               refresh that showed the frame.
//   Oml:        the same pair for an OpenGL swap, read through the driver's
//               GLX_OML_sync_control.
//   Composited: Present's or OML's pair, but a compositing manager owns the
//               screen: the server completed the frame into the window's
//               pixmap, and the compositor shows it a frame or more later.
//   Xwayland:   Present's or OML's pair from Xwayland: the UST is when it
//               heard the Wayland compositor's frame callback, not a refresh.
//   Wayland:    a Wayland compositor's presentation feedback with the
//               vsync, hardware-clock and hardware-completion flags and a
//               refresh count that advances: the display hardware's flip
//               of the refresh that showed the frame, composited or not.
//   WaylandClock: a Wayland compositor's feedback without those flags or
//               without a refresh count: the compositor timed the frame by
//               its own clock, as a headless or nested one does.
// A device says HandedOver, Present, Oml, Wayland or WaylandClock; the
// desktop around it decides whether X stamps are the screen's
// (display/display_stack.h). The values are fixed, never reordered: the
// files that store a source map each one explicitly (the journal's byte,
// the timing log's word).
enum class OnsetSource {
  HandedOver = 0,
  Present = 1,
  Oml = 2,
  Composited = 3,
  Xwayland = 4,
  Wayland = 5,
  WaylandClock = 6
};

// The flags of a Wayland compositor's presentation feedback, as the
// protocol numbers them.
inline constexpr std::uint32_t kFeedbackVsync = 0x1;
inline constexpr std::uint32_t kFeedbackHwClock = 0x2;
inline constexpr std::uint32_t kFeedbackHwCompletion = 0x4;
inline constexpr std::uint32_t kFeedbackZeroCopy = 0x8;
inline constexpr std::uint32_t kFeedbackHardware = kFeedbackVsync | kFeedbackHwClock | kFeedbackHwCompletion;

// What a Wayland compositor's feedback has said of the frames so far (the
// Wayland device); all zero elsewhere.
struct FeedbackSeen {
  int presented = 0;   // frames answered "presented"
  int discarded = 0;   // frames answered "discarded": never shown
  int unanswered = 0;  // frames given up on: no answer within a second
  // Every presented frame carried all of kFeedbackHardware.
  bool allHardware = true;
  // Every presented frame's refresh count was above 0 and above the one
  // before it.
  bool seqAdvances = true;
  std::uint32_t lastFlags = 0;  // the flags of the last presented frame
};

// The Wayland device's word for what the feedback said: Wayland where
// frames were presented and every one carried the hardware flags and an
// advancing refresh count, else WaylandClock. Before any answer the frames
// are the compositor's to stamp: the device counts as one that stamps its
// frames until the feedback says more (the stack says handed-over where
// none was ever presented).
// A compositor that has left frames unanswered and presented none never
// answers (sway 1.7): the Wayland device then asks no more, and hands its
// frames over without waiting a second each for an answer that does not
// come (HandedOver).
inline bool NeverAnswers(const FeedbackSeen& seen) { return seen.presented == 0 && seen.unanswered >= 2; }

inline OnsetSource SourceOfFeedback(const FeedbackSeen& seen) {
  if (NeverAnswers(seen)) return OnsetSource::HandedOver;
  return seen.presented > 0 && seen.allHardware && seen.seqAdvances ? OnsetSource::Wayland : OnsetSource::WaylandClock;
}

// How the X server completed the last confirmed present (Present's
// CompleteNotify mode): Flip, the pixmap itself went to the screen; Copy,
// it was copied into the window; SuboptimalCopy, copied although it could
// have flipped with another format. Unknown where nothing told.
enum class CompletionMode { Unknown, Flip, Copy, SuboptimalCopy };

// When the last present happened, in nanoseconds of CLOCK_MONOTONIC:
//   OpenGl:   handedOverNs just before the buffers are swapped (the frame
//             is drawn); completedNs when glFinish after the swap
//             returned, that is when the swap is done (with swap interval 1
//             on a display that has a refresh, after the vertical blank it
//             waited for).
//   Software: handedOverNs just before the backing store is flushed to the
//             window; completedNs when the flush returned: the window
//             system has the frame, but nothing tells when the screen
//             shows it.
// Both kUnknownTime before the first present and after one that showed
// nothing.
// A device whose onsets are confirmed (OnsetSource Present or Oml) says
// instead: completedNs is the UST of the refresh that showed the frame (µs
// precision, in ns), msc that refresh's count and targetMsc the refresh the
// frame was meant for; msc > targetMsc is a frame shown late. The Wayland
// device says the same from the compositor's feedback: completedNs its
// presentation time (ns, converted to CLOCK_MONOTONIC where the
// compositor's clock is another), msc its refresh count `seq` where that
// advances (kUnknownMsc where it does not: weston headless answers 0).
// Elsewhere both counts are kUnknownMsc.
struct PresentTimes {
  std::int64_t handedOverNs = kUnknownTime;
  std::int64_t completedNs = kUnknownTime;
  std::int64_t msc = kUnknownMsc;
  std::int64_t targetMsc = kUnknownMsc;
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
  // null when the kind is not available here (no OpenGL, say; no Present
  // where the server has no Present 1.0 or the window is not an X11 one).
  static std::unique_ptr<GfxDevice> Create(DeviceKind kind, CWnd& window, int width, int height);
  // True when the X server the program talks to has Present 1.0 or later.
  static bool ServerHasPresent();
  // True when the program runs on Qt's wayland platform and the compositor
  // offers presentation feedback (wp_presentation).
  static bool CompositorHasFeedback();
  virtual ~GfxDevice() = default;

  virtual DeviceKind Kind() const = 0;
  // "OpenGL <renderer name>", "raster", "X Present" or "Wayland".
  virtual std::string Description() const = 0;
  // The OpenGL renderer's name (GL_RENDERER); empty for other devices.
  virtual std::string Renderer() const { return {}; }
  // True for an OpenGL device whose driver offers GLX_OML_sync_control.
  virtual bool OffersOml() const { return false; }
  // Reads each swap's UST and MSC through GLX_OML_sync_control from now on
  // (an OpenGL device whose driver offers it); false elsewhere.
  virtual bool UseOml() { return false; }
  // Which clock LastPresent's times are on.
  virtual OnsetSource Source() const { return OnsetSource::HandedOver; }
  // What the compositor's presentation feedback said so far (the Wayland
  // device); all zero elsewhere.
  virtual FeedbackSeen Feedback() const { return {}; }
  // How the server completed the last confirmed present (the X Present
  // device); Unknown elsewhere.
  virtual CompletionMode LastCompletionMode() const { return CompletionMode::Unknown; }
  // The refresh interval in ns, from the UST/MSC pairs of the confirmed
  // presents so far; 0 while unknown or where nothing is confirmed.
  virtual double RefreshNs() const { return 0.0; }
  // Makes the viewport the whole back buffer of width × height pixels.
  virtual bool SetViewport(int width, int height) = 0;
  // Resizes the back buffer. Lost: the device can no longer show anything.
  virtual ResetResult Reset(int width, int height) = 0;
  // Copies the canvas's pixels (rows `pitch` bytes apart) into the device.
  virtual void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) = 0;
  // Clears the back buffer to black, draws the uploaded canvas through the
  // transform and presents the frame. False when nothing was shown.
  virtual bool Present(const CanvasTransform& transform) = 0;
  // The times of the last Present (see PresentTimes). Present queues the
  // frame for the next refresh and, on a device that confirms, returns once
  // the server has confirmed it (or given up on it: completedNs unknown).
  virtual PresentTimes LastPresent() const = 0;
  // Queues a frame for the refresh numbered `targetMsc` and returns at once;
  // false on a device that cannot queue (only Present can, and Wayland once
  // the compositor's count has told which refresh is which). The canvas may
  // be changed meanwhile: the frame was drawn when it was queued.
  virtual bool Queue(const CanvasTransform& transform, std::int64_t targetMsc) {
    (void)transform;
    (void)targetMsc;
    return false;
  }
  // Never waits. True once the queued frame has been confirmed (or the
  // server never confirmed it within a second of its target: completedNs
  // unknown); LastPresent then holds its times.
  virtual bool QueuedFrameShown() { return true; }
  // Runs `action` once, the moment the next frame handed to Present or Queue
  // is shown: on the X Present and Wayland devices from a real-time thread
  // of their own that waits for the server's completion (the compositor's
  // feedback), so that nothing the calling
  // thread does (or fails to do) in the meantime delays it; elsewhere on
  // the calling thread, as soon as the present has its times. A frame never
  // shown (or given up on) drops it. The action must be quick and must not
  // call back into the device.
  void RunAtNextOnset(std::function<void()> action) { m_onsetAction = std::move(action); }

  // A small picture (width × height words, blue in the low byte) that every
  // Present draws unscaled at window position (x, y) after the canvas: a
  // mark in the letter-box bars. Empty pixels: no overlay.
  virtual void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) = 0;

 protected:
  // The action RunAtNextOnset left for the next frame, taken: a device hands
  // it to the frame it presents or queues.
  std::function<void()> TakeOnsetAction() { return std::exchange(m_onsetAction, {}); }

 private:
  std::function<void()> m_onsetAction;
};

}  // namespace platform
