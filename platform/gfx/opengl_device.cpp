// The OpenGL device: the canvas goes up as a texture and is drawn as one
// quad through a QOpenGLContext on the window, with swap interval 1; Present
// waits until the swap is done, and where the driver offers
// GLX_OML_sync_control it reads each swap's UST and MSC.
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QWindow>
#include <optional>

#include "platform/gfx/gfx_devices.h"
#include "platform/monotonic_clock.h"

namespace platform {
namespace {

constexpr GLenum kUnpackRowLength = 0x0CF2;  // GL_UNPACK_ROW_LENGTH

constexpr char kVertexShader[] = R"(
attribute vec2 position;
attribute vec2 texcoord;
varying vec2 v_texcoord;
void main() {
  v_texcoord = texcoord;
  gl_Position = vec4(position, 0.0, 1.0);
})";

// The canvas's BGRX words go up as they are, read as RGBA, and the shader
// swaps red and blue back. Asking the driver to convert from GL_BGRA instead
// swapped the colours of most of each row on Mesa's llvmpipe, and costs a
// conversion on every upload besides.
constexpr char kFragmentShader[] = R"(
uniform sampler2D canvas;
varying vec2 v_texcoord;
void main() {
  gl_FragColor = vec4(texture2D(canvas, v_texcoord).bgr, 1.0);
})";

class OpenGLDevice final : public GfxDevice {
 public:
  explicit OpenGLDevice(QWindow& window) : m_window(window) {}
  // GL objects can only be deleted with the context current, so the program is reset here by hand:
  // left to the member's own destruction it would go after doneCurrent.
  ~OpenGLDevice() override {
    if (m_texture != 0 && m_context.makeCurrent(&m_window)) {
      m_gl->glDeleteTextures(1, &m_texture);
      if (m_overlay != 0) m_gl->glDeleteTextures(1, &m_overlay);
      m_program.reset();
      m_context.doneCurrent();
    }
  }

  // Leaves the context current on success. The order matters: the GL functions, shaders and
  // texture need the context made current first, and CurrentDriverOffersOml asks about whichever
  // context is current.
  bool Init(int width, int height) {
    if (m_window.surfaceType() != QSurface::OpenGLSurface) return false;
    QSurfaceFormat format = m_window.format();
    format.setSwapInterval(1);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    m_context.setFormat(format);
    if (!m_context.create() || !m_context.makeCurrent(&m_window)) return false;
    m_gl = m_context.functions();
    if (const GLubyte* renderer = m_gl->glGetString(GL_RENDERER)) m_renderer = reinterpret_cast<const char*>(renderer);
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader) ||
        !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) || !m_program->link()) {
      return false;
    }
    m_texture = NewTexture();
    m_width = width;
    m_height = height;
    m_offersOml = CurrentDriverOffersOml();
    return true;
  }

  DeviceKind Kind() const override { return DeviceKind::OpenGl; }
  std::string Description() const override { return "OpenGL " + m_renderer; }
  std::string Renderer() const override { return m_renderer; }
  bool OffersOml() const override { return m_offersOml; }
  // Takes effect only where the driver offers the extension; the answer says whether Present will
  // now stamp swaps with the driver's times.
  bool UseOml() override {
    m_useOml = m_offersOml;
    return m_useOml;
  }
  OnsetSource Source() const override { return m_useOml ? OnsetSource::Oml : OnsetSource::HandedOver; }
  double RefreshNs() const override { return m_clock.RefreshNs(); }

  // Does not touch m_width and m_height, from which Present sets the viewport again for each
  // frame; Reset is what changes those.
  bool SetViewport(int width, int height) override {
    if (!m_context.makeCurrent(&m_window)) return false;
    m_gl->glViewport(0, 0, width, height);
    return true;
  }

  // Only notes the size the next Present draws at; a forced failure returns before that and keeps
  // the old size.
  ResetResult Reset(int width, int height) override {
    const ResetResult forced = TakeForcedResetResult();
    if (forced != ResetResult::Ok) return forced;
    m_width = width;
    m_height = height;
    return ResetResult::Ok;
  }

  void UploadCanvas(const std::uint32_t* pixels, std::int32_t pitch, int width, int height) override {
    if (!m_context.makeCurrent(&m_window)) return;
    m_gl->glBindTexture(GL_TEXTURE_2D, m_texture);
    // The row length counts pixels, the pitch bytes: with a pitch of 7680 and a width of 1900, GL
    // steps 1920 pixels per row and skips the last 20.
    m_gl->glPixelStorei(kUnpackRowLength, pitch / 4);
    // The stored size starts at 0, so the first upload allocates the texture's storage; later ones
    // of the same size reuse it.
    if (width != m_canvasWidth || height != m_canvasHeight) {
      m_gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      m_canvasWidth = width;
      m_canvasHeight = height;
    } else {
      m_gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    // Back to tightly packed rows, which SetOverlay's upload counts on.
    m_gl->glPixelStorei(kUnpackRowLength, 0);
  }

  bool Present(const CanvasTransform& t) override {
    m_lastPresent = {};
    // Taken before the checks, so a present that fails drops its action instead of running it.
    const std::function<void()> onset = TakeOnsetAction();
    if (!m_context.makeCurrent(&m_window) || m_canvasWidth == 0) return false;
    m_gl->glViewport(0, 0, m_width, m_height);
    m_gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_gl->glClear(GL_COLOR_BUFFER_BIT);
    DrawQuad(m_texture, t.offsetX, t.offsetY, m_canvasWidth * t.scale, m_canvasHeight * t.scale);
    // Drawn second to lie over the canvas, in window pixels and untouched by the canvas's scale.
    if (m_overlayWidth > 0) DrawQuad(m_overlay, m_overlayX, m_overlayY, m_overlayWidth, m_overlayHeight);
    const std::int64_t handedOver = MonotonicNs();
    // The refresh this frame is aimed at, predicted before the swap so that StampSwap can record
    // it beside the one it reached.
    const std::int64_t target = m_useOml ? m_clock.NextMsc(handedOver) : kUnknownMsc;
    m_context.swapBuffers(&m_window);
    // Wait for the swap, so that the caller's onset follows the frame.
    m_gl->glFinish();
    m_lastPresent = {handedOver, MonotonicNs()};
    // Replaces the time measured after glFinish with the driver's, before the action runs, so that
    // LastPresent already holds the final times by then.
    if (m_useOml) StampSwap(target);
    if (onset) onset();
    return true;
  }

  void SetOverlay(const std::vector<std::uint32_t>& pixels, int width, int height, int x, int y) override {
    // Width 0 is what hides the overlay in Present, so an empty list removes it; the texture is
    // kept for the next one.
    m_overlayWidth = 0;
    if (pixels.empty() || !m_context.makeCurrent(&m_window)) return;
    if (m_overlay == 0) m_overlay = NewTexture();
    m_gl->glBindTexture(GL_TEXTURE_2D, m_overlay);
    m_gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    m_overlayWidth = width;
    m_overlayHeight = height;
    m_overlayX = x;
    m_overlayY = y;
  }

  PresentTimes LastPresent() const override { return m_lastPresent; }

 private:
  // The driver's own UST and MSC of the swap; a swap it cannot tell about
  // has no onset.
  void StampSwap(std::int64_t targetMsc) {
    const std::optional<SwapStamp> swap = WaitForLastSwap();
    m_lastPresent.completedNs = swap ? swap->ustNs : kUnknownTime;
    m_lastPresent.msc = swap ? swap->msc : kUnknownMsc;
    m_lastPresent.targetMsc = targetMsc;
    // The clock learns only from swaps the driver could stamp; without OML it is never fed.
    if (swap) m_clock.Confirmed(swap->ustNs, swap->msc);
  }

  GLuint NewTexture() {
    GLuint texture = 0;
    m_gl->glGenTextures(1, &texture);
    m_gl->glBindTexture(GL_TEXTURE_2D, texture);
    // GL's default minifying filter expects mipmaps, and a texture without them would not sample
    // properly.
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
  }

  // The whole texture on the window rectangle (left, top, width, height) in
  // window pixels, turned into normalised coordinates (y pointing up).
  void DrawQuad(GLuint texture, double left, double top, double width, double height) {
    const double right = left + width, bottom = top + height;
    // In an 800 by 600 window, x = 200 gives 200 / 800 * 2 - 1 = -0.5, and y = 150 gives 1 - 150 /
    // 600 * 2 = 0.5.
    auto nx = [this](double x) { return static_cast<GLfloat>(x / m_width * 2.0 - 1.0); };
    auto ny = [this](double y) { return static_cast<GLfloat>(1.0 - y / m_height * 2.0); };
    // Strip order: top left, top right, bottom left, bottom right. The texture coordinates follow
    // the same order with 0 at the top, because the first uploaded row is the picture's top.
    const GLfloat positions[] = {nx(left), ny(top), nx(right), ny(top), nx(left), ny(bottom), nx(right), ny(bottom)};
    static constexpr GLfloat kTexcoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    m_program->bind();
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glBindTexture(GL_TEXTURE_2D, texture);
    m_program->setUniformValue("canvas", 0);
    m_program->enableAttributeArray("position");
    m_program->enableAttributeArray("texcoord");
    // Passed as a pointer, not copied, so both arrays must live until glDrawArrays has read them.
    m_program->setAttributeArray("position", positions, 2);
    m_program->setAttributeArray("texcoord", kTexcoords, 2);
    m_gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray("position");
    m_program->disableAttributeArray("texcoord");
  }

  QWindow& m_window;
  QOpenGLContext m_context;
  QOpenGLFunctions* m_gl = nullptr;
  std::unique_ptr<QOpenGLShaderProgram> m_program;
  GLuint m_texture = 0;
  GLuint m_overlay = 0;
  int m_overlayX = 0, m_overlayY = 0, m_overlayWidth = 0, m_overlayHeight = 0;
  int m_width = 0, m_height = 0;
  // Size of the canvas texture's storage; 0 until the first upload.
  int m_canvasWidth = 0, m_canvasHeight = 0;
  std::string m_renderer;
  bool m_offersOml = false;
  bool m_useOml = false;
  FrameClock m_clock;
  PresentTimes m_lastPresent;
};

}  // namespace

std::unique_ptr<GfxDevice> CreateOpenGlDevice(QWindow& window, int width, int height) {
  auto device = std::make_unique<OpenGLDevice>(window);
  if (!device->Init(width, height)) return nullptr;
  return device;
}

}  // namespace platform
