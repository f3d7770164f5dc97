/*
 * Shows a fixed canvas on a window of any size through one graphics device. InitDisplay makes the
 * device, then the letter-box, then the canvas texture, since each step leans on the one before.
 * After that the texture table reports a changed canvas, its pixels go to the device, and a
 * present or a queued frame draws them with the current scale and offsets. Frame times pass
 * through one shared field, which a new present or queue request wipes first. A resize that loses
 * the device ends the showing of frames.
 */
#include "display/display_window.h"

#include "display/device_choice.h"
#include "display/text_texture.h"
#include "platform/display_server.h"

bool DisplayWindow::InitDisplay() {
  const platform::Rect window = RectOnScreen();
  m_windowWidth = window.right - window.left;
  m_windowHeight = window.bottom - window.top;
  m_scale = 1.0;
  // The canvas size has to be set before UpdateLetterbox, which divides by it.
  m_virtualWidth = kCanvasWidth;
  m_virtualHeight = kCanvasHeight;
  m_offsetX = m_offsetY = 0.0;
  m_device = CreateDevice();
  if (!m_device) return false;
  // After the device: making it may have made the X window anew.
  platform::AskCompositorToBypass(*this);
  if (!UpdateLetterbox()) return false;
  m_textures.SetCanvasChangedHandler([this](const TextureEntry& canvas) { UploadCanvas(canvas); });
  // The canvas must land at index 0; another index counts as failure.
  return m_textures.CreateBlankTexture(m_virtualWidth, m_virtualHeight) == 0;
}

std::unique_ptr<platform::GfxDevice> DisplayWindow::CreateDevice() {
  using platform::DeviceKind;
  using platform::GfxDevice;
  // Where the compositor gives feedback, no OpenGL is made to be asked.
  const bool feedback = GfxDevice::CompositorHasFeedback();
  std::unique_ptr<GfxDevice> opengl =
      feedback ? nullptr : GfxDevice::Create(DeviceKind::OpenGl, *this, m_windowWidth, m_windowHeight);
  const DeviceChoice choice = ChooseDevice(opengl ? opengl->Renderer() : "", GfxDevice::ServerHasPresent(),
                                           opengl && opengl->OffersOml(), feedback);
  if (choice.device == DeviceKind::OpenGl) {
    if (choice.onsets == platform::OnsetSource::Oml) opengl->UseOml();
    return opengl;
  }
  // The trial OpenGL device is given up before another device is made on the same window; the
  // fallback below makes a new one if it comes to that.
  opengl.reset();
  if (choice.device == DeviceKind::Present || choice.device == DeviceKind::Wayland) {
    if (auto device = GfxDevice::Create(choice.device, *this, m_windowWidth, m_windowHeight)) return device;
  }
  // No Present or Wayland device after all: OpenGL where there is any, else raster.
  for (const DeviceKind kind : {DeviceKind::OpenGl, DeviceKind::Software}) {
    if (auto device = GfxDevice::Create(kind, *this, m_windowWidth, m_windowHeight)) return device;
  }
  return nullptr;
}

platform::OnsetSource DisplayWindow::OnsetSource() const {
  return m_device ? m_device->Source() : platform::OnsetSource::HandedOver;
}

// The table calls this with the canvas unlocked, right after an unlock: the
// pixels are read straight from its buffer. Locking here would unlock again
// at the end and call back into this, without end.
void DisplayWindow::UploadCanvas(const TextureEntry& canvas) {
  // The handler stays set until ReleaseDisplay, so a report may come while there is no device.
  if (!m_device) return;
  m_device->UploadCanvas(canvas.texture.words.get(), canvas.texture.pitch, canvas.width, canvas.height);
}

void DisplayWindow::ReleaseDisplay() {
  m_cornerMark.clear();
  m_cornerMarkShown = false;
  m_textures.ReleaseTextures();
  m_textures.SetCanvasChangedHandler({});
  // The device goes last: the handler is still in place while the textures are released, and an
  // upload from there finds it alive.
  m_device.reset();
}

bool DisplayWindow::UpdateLetterbox() {
  if (!m_device || !m_device->SetViewport(m_windowWidth, m_windowHeight)) return false;
  const double w = m_windowWidth;
  const double h = m_windowHeight;
  // The smaller ratio wins, so that the whole canvas fits. For a 1280x1024 canvas on 1920x1080, sx
  // is 1.5 and sy about 1.0547: the canvas is drawn 1350 pixels wide and m_offsetX is 285.
  const double sx = w / m_virtualWidth;
  const double sy = h / m_virtualHeight;
  if (sx > sy) {
    // Bars left and right.
    m_scale = sy;
    m_offsetX = (w - m_virtualWidth * sy) * 0.5;
    m_offsetY = 0.0;
  } else {
    // Bars, if any, top and bottom.
    m_scale = sx;
    m_offsetX = 0.0;
    m_offsetY = (h - m_virtualHeight * sx) * 0.5;
  }
  // The bars have changed, so whether and where the mark fits is decided again.
  PlaceCornerMark();
  return true;
}

void DisplayWindow::SetCornerMark(const std::string& text) {
  m_cornerMark = text;
  PlaceCornerMark();
}

void DisplayWindow::PlaceCornerMark() {
  if (!m_device) return;
  // The mark needs its margin on both sides: bars of at least 112 pixels at the left, or 40 above.
  const bool roomLeft = m_offsetX >= kMarkWidth + 2 * kMarkMargin;
  const bool roomAbove = m_offsetY >= kMarkHeight + 2 * kMarkMargin;
  m_cornerMarkShown = !m_cornerMark.empty() && (roomLeft || roomAbove);
  if (!m_cornerMarkShown) {
    // An empty overlay takes away a mark set earlier, when the text is cleared or the bars have
    // become too small.
    m_device->SetOverlay({}, 0, 0, 0, 0);
    return;
  }
  // Grey, so that it does not draw the eye from the canvas.
  const platform::TextStyle style{"", kMarkHeight - 4, 0xA0A0A0, 0};
  const platform::Rect area{0, 0, kMarkWidth, kMarkHeight};
  m_device->SetOverlay(
      platform::RenderText(m_cornerMark, style,
                           platform::text::Centred | platform::text::Middle | platform::text::SingleLine, kMarkWidth,
                           kMarkHeight, area),
      kMarkWidth, kMarkHeight, kMarkMargin, kMarkMargin);
}

bool DisplayWindow::BeginFrame() { return m_device != nullptr && !m_deviceLost; }

std::optional<platform::PresentTimes> DisplayWindow::PresentCanvas() {
  // Cleared before the check, so that a refused frame does not leave the times of an earlier one.
  m_lastPresent = {};
  if (!BeginFrame()) return std::nullopt;
  const bool shown = m_device->Present({m_scale, m_offsetX, m_offsetY});
  m_lastPresent = m_device->LastPresent();
  if (!shown) return std::nullopt;
  return m_lastPresent;
}

void DisplayWindow::RunAtNextOnset(std::function<void()> action) {
  if (BeginFrame()) m_device->RunAtNextOnset(std::move(action));
}

bool DisplayWindow::QueueCanvas(std::int64_t targetMsc) {
  m_lastPresent = {};
  return BeginFrame() && m_device->Queue({m_scale, m_offsetX, m_offsetY}, targetMsc);
}

std::optional<platform::PresentTimes> DisplayWindow::QueuedCanvasShown() {
  // Without a device nothing more can be confirmed, so the stored times are handed back at once
  // and a caller polling for the frame does not wait forever.
  if (!m_device) return m_lastPresent;
  if (!m_device->QueuedFrameShown()) return std::nullopt;
  m_lastPresent = m_device->LastPresent();
  return m_lastPresent;
}

void DisplayWindow::DrawTextToTexture(int index, const std::string& text, const platform::Rect* rect,
                                      platform::TextLayout format) {
  const platform::TextStyle style{m_fontFace, m_fontHeight, m_textColor, m_backColor};
  ::DrawTextToTexture(m_textures, index, text, rect, format, style);
}

void DisplayWindow::OnResize(platform::SizeKind kind, int width, int height) {
  using platform::SizeKind;
  if (!m_device || kind == SizeKind::Minimized) return;
  m_windowWidth = width;
  m_windowHeight = height;
  // Only these two kinds reset the device; another kind goes straight to the new letter-box.
  if (kind == SizeKind::Restored || kind == SizeKind::Maximized) {
    const platform::ResetResult reset = m_device->Reset(m_windowWidth, m_windowHeight);
    // BeginFrame refuses frames from here on, even though the device object still exists.
    if (reset == platform::ResetResult::Lost) m_deviceLost = true;
    if (reset != platform::ResetResult::Ok) return;
  }
  UpdateLetterbox();
}
