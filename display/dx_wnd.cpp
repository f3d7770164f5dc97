/*
 * Shows a canvas of fixed virtual size in a window of any size, scaled to fit and centred.
 * InitDisplay makes the device first, since the letterbox, the canvas uploads and the corner mark
 * go through it. Drawing and showing are separate: unlocking the canvas, texture 0, uploads its
 * pixels through a handler, while PresentCanvas and QueueCanvas pass on only the scale and
 * offsets. OnSize recomputes those when the window changes, and OnDestroy lets everything go. A
 * null device stands for no display, so the methods that use it test for that first.
 */
#include "display/dx_wnd.h"

#include "display/device_choice.h"
#include "display/text_texture.h"
#include "platform/display_server.h"

const CWnd::MessageMap* CDXWnd::ClassMessageMap() {
  // clang-format off
  static const MessageMapEntry kEntries[] = {
      OnMessage(WM_CREATE, &CDXWnd::OnCreate),   OnMessage(WM_SIZE, &CDXWnd::OnSize),
      OnMessage(WM_PAINT, &CDXWnd::OnPaint),     OnMessage(WM_DESTROY, &CDXWnd::OnDestroy),
      OnMessage(WM_CLOSE, &CDXWnd::OnClose),
  };
  // clang-format on
  static const MessageMap map{CWnd::ClassMessageMap(), kEntries, std::size(kEntries)};
  // The map chains to the base class's one. It is static, so the pointer stays valid after the
  // return.
  return &map;
}

bool CDXWnd::InitDisplay() {
  const RECT window = GetWindowRect();
  m_nWindowWidth = window.right - window.left;
  m_nWindowHeight = window.bottom - window.top;
  m_dScale = 1.0;
  m_nVirtualWidth = kVirtualWidth;
  m_nVirtualHeight = kVirtualHeight;
  m_dOffsetX = m_dOffsetY = 0.0;
  m_pDevice = CreateDevice();
  if (!m_pDevice) return false;
  // After the device: making it may have made the X window anew.
  platform::AskCompositorToBypass(*this);
  if (!UpdateLetterbox()) return false;
  // Set before the canvas exists, because adding entry 0 calls the handler and so makes the first
  // upload.
  m_textures.SetCanvasChangedHandler([this](const TextureEntry& canvas) { UploadCanvas(canvas); });
  // The canvas must get index 0. A failed allocation gives -1, and a table that already had
  // entries gives a higher index; both count as failure.
  return m_textures.CreateBlankTexture(m_nVirtualWidth, m_nVirtualHeight) == 0;
}

std::unique_ptr<platform::GfxDevice> CDXWnd::CreateDevice() {
  using platform::GfxDevice;
  // OpenGL is tried first even if it ends up unused: the choice needs its renderer name and
  // whether it offers OML. Without OpenGL the name is empty and the offer false.
  std::unique_ptr<GfxDevice> opengl =
      GfxDevice::Create(platform::DeviceKind::Hal, *this, m_nWindowWidth, m_nWindowHeight);
  const DeviceChoice choice =
      ChooseDevice(opengl ? opengl->Renderer() : "", GfxDevice::ServerHasPresent(), opengl && opengl->OffersOml());
  if (choice.device == DeviceToUse::OpenGL) {
    if (choice.onsets == platform::OnsetSource::Oml) opengl->UseOml();
    return opengl;
  }
  // The OpenGL device is given up before another one is made for the same window. That is why the
  // loop below has to create a Hal device anew.
  opengl.reset();
  if (choice.device == DeviceToUse::Present) {
    if (auto device = GfxDevice::CreatePresent(*this, m_nWindowWidth, m_nWindowHeight)) return device;
  }
  // No Present after all: OpenGL where there is any, else raster.
  for (const platform::DeviceKind kind : {platform::DeviceKind::Hal, platform::DeviceKind::Ref}) {
    if (auto device = GfxDevice::Create(kind, *this, m_nWindowWidth, m_nWindowHeight)) return device;
  }
  return nullptr;
}

platform::OnsetSource CDXWnd::OnsetSource() const {
  return m_pDevice ? m_pDevice->Source() : platform::OnsetSource::HandedOver;
}

// The table calls this with the canvas unlocked, right after an unlock: the
// pixels are read straight from its buffer. Locking here would unlock again
// at the end and call back into this, without end.
void CDXWnd::UploadCanvas(const TextureEntry& canvas) {
  if (!m_pDevice) return;
  // The pitch goes along with the width because rows may be padded, so the next row need not start
  // at width × 4 bytes.
  m_pDevice->UploadCanvas(canvas.texture.words.get(), canvas.texture.pitch, canvas.width, canvas.height);
}

// Returns the window to its state without a device, after which BeginFrame refuses frames.
// Releasing the textures does not call the canvas handler. The handler holds this window's
// pointer, so it is taken out of the table as well.
void CDXWnd::ReleaseDisplay() {
  m_strCornerMark.clear();
  m_bCornerMarkShown = false;
  m_textures.ReleaseTextures();
  m_textures.SetCanvasChangedHandler({});
  m_pDevice.reset();
}

// Fits the virtual screen into the window by the smaller of the two ratios, so that nothing is cut
// off, and halves what is left over. If the virtual size were 800 × 600, a 1920 × 1080 window
// would give ratios 2.4 and 1.8, so scale 1.8 and a left offset of (1920 - 1440) / 2 = 240. The
// corner mark is placed last because it depends on the new offsets.
bool CDXWnd::UpdateLetterbox() {
  if (!m_pDevice || !m_pDevice->SetViewport(m_nWindowWidth, m_nWindowHeight)) return false;
  const double w = m_nWindowWidth;
  const double h = m_nWindowHeight;
  const double sx = w / m_nVirtualWidth;
  const double sy = h / m_nVirtualHeight;
  if (sx > sy) {
    // Bars left and right.
    m_dScale = sy;
    m_dOffsetX = (w - m_nVirtualWidth * sy) * 0.5;
    m_dOffsetY = 0.0;
  } else {
    // Bars, if any, top and bottom.
    m_dScale = sx;
    m_dOffsetX = 0.0;
    m_dOffsetY = (h - m_nVirtualHeight * sx) * 0.5;
  }
  PlaceCornerMark();
  return true;
}

void CDXWnd::SetCornerMark(const std::string& text) {
  m_strCornerMark = text;
  PlaceCornerMark();
}

// Shows the mark in the window's top-left corner, but only if a bar can hold it with a margin on
// both sides, so that it never covers the canvas. Called on a new text and on a new letterbox,
// since either can change the answer.
void CDXWnd::PlaceCornerMark() {
  if (!m_pDevice) return;
  const bool roomLeft = m_dOffsetX >= kMarkWidth + 2 * kMarkMargin;
  const bool roomAbove = m_dOffsetY >= kMarkHeight + 2 * kMarkMargin;
  m_bCornerMarkShown = !m_strCornerMark.empty() && (roomLeft || roomAbove);
  if (!m_bCornerMarkShown) {
    // An empty overlay takes away a mark shown earlier, for example when a resize has made the
    // bars too narrow.
    m_pDevice->SetOverlay({}, 0, 0, 0, 0);
    return;
  }
  // Grey, so that it does not draw the eye from the canvas.
  const platform::TextStyle style{"", kMarkHeight - 4, 0xA0A0A0, 0};
  const RECT area{0, 0, kMarkWidth, kMarkHeight};
  m_pDevice->SetOverlay(platform::RenderText(m_strCornerMark, style, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kMarkWidth,
                                             kMarkHeight, area),
                        kMarkWidth, kMarkHeight, kMarkMargin, kMarkMargin);
}

bool CDXWnd::BeginFrame() { return m_pDevice != nullptr && !m_bDeviceLost; }

bool CDXWnd::PresentCanvas() {
  // Cleared first, so that a refused frame does not leave the previous frame's record behind.
  m_lastPresent = {};
  if (!BeginFrame()) return false;
  m_pDevice->Present({m_dScale, m_dOffsetX, m_dOffsetY});
  m_lastPresent = m_pDevice->LastPresent();
  return true;
}

// Without a usable device the action is dropped, not run at once.
void CDXWnd::RunAtNextOnset(std::function<void()> action) {
  if (BeginFrame()) m_pDevice->RunAtNextOnset(std::move(action));
}

// Hands the frame over for the given count and returns without a record of it; m_lastPresent stays
// empty until QueuedCanvasShown finds the frame shown.
bool CDXWnd::QueueCanvas(std::int64_t targetMsc) {
  m_lastPresent = {};
  return BeginFrame() && m_pDevice->Queue({m_dScale, m_dOffsetX, m_dOffsetY}, targetMsc);
}

bool CDXWnd::QueuedCanvasShown() {
  // With no device nothing is pending, so a caller that polls until true does not wait for ever.
  if (!m_pDevice) return true;
  if (!m_pDevice->QueuedFrameShown()) return false;
  m_lastPresent = m_pDevice->LastPresent();
  return true;
}

void CDXWnd::DrawTextToTexture(int index, const std::string& text, const RECT* rect, UINT format) {
  const platform::TextStyle style{m_strFontFace, m_nFontHeight, m_crText, m_crBack};
  ::DrawTextToTexture(m_textures, index, text, rect, format, style);
}

LRESULT CDXWnd::OnCreate(WPARAM, LPARAM) { return 0; }

LRESULT CDXWnd::OnSize(WPARAM sizeType, LPARAM size) {
  // A minimized window keeps its last size and letterbox.
  if (!m_pDevice || sizeType == SIZE_MINIMIZED) return 0;
  // The low word is the width and the high word the height: 0x04380780 means 1920 × 1080.
  m_nWindowWidth = LOWORD(static_cast<std::uintptr_t>(size));
  m_nWindowHeight = HIWORD(static_cast<std::uintptr_t>(size));
  if (sizeType == SIZE_RESTORED || sizeType == SIZE_MAXIMIZED) {
    const platform::ResetResult reset = m_pDevice->Reset(m_nWindowWidth, m_nWindowHeight);
    if (reset == platform::ResetResult::Lost) m_bDeviceLost = true;
    // Only Lost makes BeginFrame refuse frames, but after any result other than Ok the scale and
    // offsets stay as they were.
    if (reset != platform::ResetResult::Ok) return 0;
  }
  UpdateLetterbox();
  return 0;
}

// All drawing goes through PresentCanvas.
LRESULT CDXWnd::OnPaint(WPARAM, LPARAM) { return 0; }

LRESULT CDXWnd::OnDestroy(WPARAM, LPARAM) {
  ReleaseDisplay();
  return 0;
}

// Only the experiment driver closes this window, never the close button.
LRESULT CDXWnd::OnClose(WPARAM, LPARAM) { return 0; }
