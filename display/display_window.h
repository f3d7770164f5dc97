// The display window: owns the graphics device and shows a fixed virtual
// screen, the canvas (display/canvas_size.h), on a window of any size, scaled
// uniformly to the largest size that fits and centred (the letter-box).
// Every screen is composed into the canvas first (texture table, text), then
// shown by PresentCanvas as one frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "display/canvas_size.h"
#include "display/texture_table.h"
#include "platform/gfx_device.h"
#include "platform/window.h"

class DisplayWindow : public platform::Window {
 public:
  DisplayWindow() = default;
  ~DisplayWindow() override = default;

  // Makes the display ready on the created window: the device (as
  // display/device_choice.h chooses it), the letter-box for the window's current size and the
  // canvas as texture 0. What was made before a failing step stays until the
  // window is destroyed.
  bool InitDisplay();
  // Releases every texture and the device.
  void ReleaseDisplay();
  // Recomputes the scale and offsets from the window size.
  bool UpdateLetterbox();
  // False when no frame can be shown: no device, or the device was lost.
  bool BeginFrame();
  // Shows the canvas as one frame and hands back when it was handed over
  // and when its present completed (see platform::PresentTimes for what
  // each means on each device); nothing when nothing was shown (no device,
  // a lost one, or the device's present failed).
  std::optional<platform::PresentTimes> PresentCanvas();
  // The times the last PresentCanvas or QueuedCanvasShown handed back;
  // unknown after one that showed nothing.
  platform::PresentTimes LastPresent() const { return m_lastPresent; }

  // Which clock the onsets are on; true when the display itself confirms
  // each frame (the X server's Present, or the driver's OML stamps).
  platform::OnsetSource OnsetSource() const;
  bool ConfirmsFrames() const { return OnsetSource() != platform::OnsetSource::HandedOver; }
  // The refresh interval in ns from the confirmed frames; 0 while unknown.
  double RefreshNs() const { return m_device ? m_device->RefreshNs() : 0.0; }
  // Runs `action` once, the moment the next frame presented or queued is
  // shown (platform::GfxDevice::RunAtNextOnset: from the device's own
  // thread where it has one). Dropped where no frame can be shown.
  void RunAtNextOnset(std::function<void()> action);
  // Queues the canvas, as it is now, for the refresh numbered `targetMsc`
  // and returns at once; false when the display cannot queue (the caller
  // then presents when the frame is due, with PresentCanvas).
  bool QueueCanvas(std::int64_t targetMsc);
  // Never waits: the queued canvas's times once it has been confirmed (or
  // given up on: unknown times then), nothing before.
  std::optional<platform::PresentTimes> QueuedCanvasShown();

  // A small text (UTF-8) in the top-left corner of the letter-box
  // bars, shown with every frame, never over the canvas: it marks a pilot.
  // When the window has no bars wide or tall enough (a screen of the
  // canvas's own shape), it is shown nowhere. Empty text: no mark. The mark
  // goes with the display (ReleaseDisplay).
  void SetCornerMark(const std::string& text);
  // The mark's size and its distance from the window's edges, in window pixels.
  static constexpr int kMarkWidth = 96;
  static constexpr int kMarkHeight = 24;
  static constexpr int kMarkMargin = 8;
  // True when the mark is shown: set, and the bars have room for it.
  bool CornerMarkShown() const { return m_cornerMarkShown; }

  // Draws UTF-8 text into a texture with the window's text style
  // (face, height, colours); null `rect` is the whole entry.
  void DrawTextToTexture(int index, const std::string& text, const platform::Rect* rect, platform::TextLayout format);

  // Fields, as the experiment reads them.
  bool m_deviceLost = false;  // a reset lost the device; never cleared
  std::unique_ptr<platform::GfxDevice> m_device;
  std::int32_t m_virtualWidth = 0;
  std::int32_t m_virtualHeight = 0;
  std::int32_t m_windowWidth = 0;
  std::int32_t m_windowHeight = 0;
  double m_scale = 0.0;
  double m_offsetX = 0.0;
  double m_offsetY = 0.0;
  std::string m_fontFace;  // empty: the default face
  std::int32_t m_fontHeight = 24;
  platform::Colour m_textColor = 0xFFFFFF;
  platform::Colour m_backColor = 0;
  TextureTable m_textures;  // entry 0 is the canvas

 protected:
  bool OnCreate() override { return true; }
  // A new size resets the device (a restored or maximised window) and lays
  // the letter-box out again; a minimised window keeps both.
  void OnResize(platform::SizeKind kind, int width, int height) override;
  // All drawing goes through PresentCanvas.
  void OnPaint() override {}
  void OnDestroy() override { ReleaseDisplay(); }
  // Only the experiment driver closes this window, never the close button.
  void OnClose() override {}

  // The device display/device_choice.h chooses for this machine. A window
  // that must show what one kind shows asks for that kind only.
  virtual std::unique_ptr<platform::GfxDevice> CreateDevice();

 private:
  platform::PresentTimes m_lastPresent;
  std::string m_cornerMark;
  bool m_cornerMarkShown = false;
  // Hands the mark to the device, placed for the current letter-box.
  void PlaceCornerMark();
  // Hands the composed canvas to the device whenever the table reports it
  // changed, so that a present costs only the draw and the swap.
  void UploadCanvas(const TextureEntry& canvas);
};
