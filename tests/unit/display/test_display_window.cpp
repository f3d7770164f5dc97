// The display window: the letter-box for every window size, the rules of
// WM_SIZE, the device-lost flag that nothing clears, and the display's life
// from InitDisplay to the window's destruction. Headless, so the device is
// the raster one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/display_window.h"
#include "hooks.h"
#include "platform/gfx_device.h"
#include "platform/message_queue.h"

namespace {

// Drives a DisplayWindow through creation, InitDisplay, WM_SIZE messages and destruction, and
// checks its public state after each step. InitDisplay picks a device and makes the canvas; a
// later size message stores the window size, may reset the device, and then recomputes the scale
// and offsets that centre the 1280 x 1024 canvas. Hooks force the next reset's result or rule out
// device kinds. That hook state lives outside the window, so the fixture puts it back after each
// test. The lost flag belongs to the DisplayWindow object and outlasts its window.
struct Size {
  int width, height;
};

std::string Describe(Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

class DisplayWindowTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a forced reset result or a ruled-out device kind cannot
  // leak into the next test. Some tests destroy the window themselves, hence the check before
  // Destroy.
  void TearDown() override {
    platform::testing::FailNextDeviceReset(platform::ResetResult::Ok);  // drops a forced result not taken
    platform::testing::SetUnavailableDeviceKinds({});
    if (wnd.HasWindow()) wnd.Destroy();
  }

  // The experiment window's kind of window, at the given size.
  bool Create(Size size) {
    return wnd.CreateSurface("BrenzilWindow", "Experiment Window", platform::Rect{0, 0, size.width, size.height});
  }
  // Sends the message straight to the window instead of resizing it, so the size type can be
  // chosen freely. MAKELPARAM puts the width in the low 16 bits and the height in the high 16, so
  // both must fit in a word.
  void Resize(WPARAM type, Size size) { wnd.SendMessage(WM_SIZE, type, MAKELPARAM(size.width, size.height)); }

  // Compares all three values together, because a scale from one size with offsets from another
  // would misplace the canvas.
  void ExpectLetterbox(double scale, double offsetX, double offsetY) {
    // The arithmetic is exact in doubles: no tolerance.
    EXPECT_EQ(wnd.m_scale, scale);
    EXPECT_EQ(wnd.m_offsetX, offsetX);
    EXPECT_EQ(wnd.m_offsetY, offsetY);
  }

  DisplayWindow wnd;
};

// A window size and the letter-box it must give. The scale is the smaller of width / 1280 and
// height / 1024, and each offset is half of what the scaled canvas leaves free. For 800 x 1200
// that is min(0.625, 1.171875) = 0.625; the canvas covers 800 x 640, so offsetY is (1200 - 640) /
// 2 = 280.
struct LetterboxCase {
  Size window;
  double scale, offsetX, offsetY;
};
const LetterboxCase kLetterboxCases[] = {
    {{1280, 1024}, 1.0, 0.0, 0.0},          // equal scales: bars top and bottom, of height 0
    {{1920, 1080}, 1.0546875, 285.0, 0.0},  // the canvas covers 1350 x 1080
    {{1024, 768}, 0.75, 32.0, 0.0},        {{1280, 1080}, 1.0, 0.0, 28.0},
    {{1281, 1024}, 1.0, 0.5, 0.0},  // offsets are not rounded
    {{800, 1200}, 0.625, 0.0, 280.0},
};

// Each case gets a new window on the same DisplayWindow object, so this also shows that
// InitDisplay works again after Destroy and keeps nothing of the previous size.
TEST_F(DisplayWindowTest, InitDisplayLetterboxesTheCanvasOnTheWindow) {
  for (const LetterboxCase& c : kLetterboxCases) {
    SCOPED_TRACE(Describe(c.window));
    ASSERT_TRUE(Create(c.window));
    ASSERT_TRUE(wnd.InitDisplay());
    EXPECT_EQ(wnd.m_windowWidth, c.window.width);
    EXPECT_EQ(wnd.m_windowHeight, c.window.height);
    EXPECT_EQ(wnd.m_virtualWidth, 1280);
    EXPECT_EQ(wnd.m_virtualHeight, 1024);
    ExpectLetterbox(c.scale, c.offsetX, c.offsetY);
    wnd.Destroy();
  }
}

// One window goes through all the sizes in turn, so each letter-box has to follow from the new
// size alone, whatever the one before it was. Presenting after each step shows that the device
// still works.
TEST_F(DisplayWindowTest, ResizingRestoredOrMaximisedRecomputesTheLetterbox) {
  ASSERT_TRUE(Create({640, 480}));
  ASSERT_TRUE(wnd.InitDisplay());
  for (WPARAM type : {SIZE_RESTORED, SIZE_MAXIMIZED, SIZE_MAXSHOW, SIZE_MAXHIDE}) {
    for (const LetterboxCase& c : kLetterboxCases) {
      SCOPED_TRACE(Describe(c.window) + ", size type " + std::to_string(type));
      Resize(type, c.window);
      EXPECT_EQ(wnd.m_windowWidth, c.window.width);
      EXPECT_EQ(wnd.m_windowHeight, c.window.height);
      ExpectLetterbox(c.scale, c.offsetX, c.offsetY);
      EXPECT_TRUE(wnd.PresentCanvas());
    }
  }
}

// The window system's own resize reaches the letter-box through WM_SIZE.
TEST_F(DisplayWindowTest, MovingTheWindowToANewSizeLetterboxesAgain) {
  ASSERT_TRUE(Create({640, 480}));
  ASSERT_TRUE(wnd.InitDisplay());
  wnd.Place(0, 0, 1024, 768);
  platform::QueuedMessage msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // takes in what Qt has to deliver
  EXPECT_EQ(wnd.m_windowWidth, 1024);
  EXPECT_EQ(wnd.m_windowHeight, 768);
  ExpectLetterbox(0.75, 32.0, 0.0);
  EXPECT_TRUE(wnd.PresentCanvas());
}

TEST_F(DisplayWindowTest, InitDisplayMakesTheCanvasTextureZeroOnTheRasterDevice) {
  ASSERT_TRUE(Create({1920, 1080}));
  EXPECT_FALSE(wnd.PresentCanvas()) << "no device yet";
  ASSERT_TRUE(wnd.InitDisplay());
  ASSERT_NE(wnd.m_device, nullptr);
  EXPECT_EQ(wnd.m_device->Kind(), platform::DeviceKind::Software) << "no OpenGL on the offscreen platform";
  // Entry 0 is the canvas. It has the virtual size, 1280 x 1024, although the window is 1920 x
  // 1080: scaling happens when it is presented.
  ASSERT_EQ(wnd.m_textures.Count(), 1);
  EXPECT_EQ(wnd.m_textures.Entry(0)->width, 1280);
  EXPECT_EQ(wnd.m_textures.Entry(0)->height, 1024);
  EXPECT_EQ(wnd.m_textures.Entry(0)->lock, nullptr);
  EXPECT_TRUE(wnd.BeginFrame());
  EXPECT_TRUE(wnd.PresentCanvas());

  // Composing and presenting a screen, as a trial does.
  const int box = wnd.m_textures.CreateBlankTexture(400, 300);
  // The canvas holds index 0, so the first texture made after it gets 1.
  ASSERT_EQ(box, 1);
  wnd.DrawTextToTexture(box, "+", nullptr,
                        platform::text::Centred | platform::text::Middle | platform::text::SingleLine);
  wnd.m_textures.ClearCanvas();
  // 362 is (1024 - 300) / 2, which centres the 300-row box vertically on the canvas.
  wnd.m_textures.CopyToCanvas(box, 0, 362);
  EXPECT_TRUE(wnd.PresentCanvas());
  // The virtual size is passed, not the window's, so the new canvas keeps the dimensions that the
  // letter-box was computed for.
  EXPECT_TRUE(wnd.m_textures.ResetTextures(wnd.m_virtualWidth, wnd.m_virtualHeight));
  EXPECT_TRUE(wnd.PresentCanvas()) << "the fresh canvas";

  wnd.Destroy();
  EXPECT_EQ(wnd.m_textures.Count(), 0) << "destroying the window releases the display";
  EXPECT_EQ(wnd.m_device, nullptr);
  EXPECT_FALSE(wnd.PresentCanvas());
}

// With OpenGl ruled out the window settles on Software. With all three kinds ruled out InitDisplay
// must return false and leave neither a device nor a canvas behind.
TEST_F(DisplayWindowTest, TheDeviceKindsAreTriedInOrder) {
  ASSERT_TRUE(Create({1280, 1024}));
  platform::testing::SetUnavailableDeviceKinds({platform::DeviceKind::OpenGl});
  ASSERT_TRUE(wnd.InitDisplay());
  EXPECT_EQ(wnd.m_device->Kind(), platform::DeviceKind::Software);
  wnd.Destroy();

  ASSERT_TRUE(Create({1280, 1024}));
  platform::testing::SetUnavailableDeviceKinds(
      {platform::DeviceKind::OpenGl, platform::DeviceKind::Software, platform::DeviceKind::Present});
  EXPECT_FALSE(wnd.InitDisplay());
  EXPECT_EQ(wnd.m_device, nullptr);
  EXPECT_EQ(wnd.m_textures.Count(), 0) << "no canvas without a device";
  EXPECT_FALSE(wnd.PresentCanvas());
}

// Before InitDisplay a size message is ignored, so the stored size and the letter-box stay at
// zero. Once the display exists, a minimised size of 0 x 0 must not replace the last real one, or
// the scale would become 0.
TEST_F(DisplayWindowTest, SizesBeforeInitDisplayOrWhileMinimisedChangeNothing) {
  ASSERT_TRUE(Create({1280, 1024}));
  Resize(SIZE_RESTORED, {1920, 1080});
  EXPECT_EQ(wnd.m_windowWidth, 0);
  EXPECT_EQ(wnd.m_windowHeight, 0);
  ExpectLetterbox(0.0, 0.0, 0.0);

  ASSERT_TRUE(wnd.InitDisplay());
  // A reset would take the forced failure and lose the device: none happens.
  platform::testing::FailNextDeviceReset(platform::ResetResult::Lost);
  Resize(SIZE_MINIMIZED, {0, 0});
  EXPECT_EQ(wnd.m_windowWidth, 1280);
  EXPECT_EQ(wnd.m_windowHeight, 1024);
  ExpectLetterbox(1.0, 0.0, 0.0);
  EXPECT_FALSE(wnd.m_deviceLost);
  EXPECT_TRUE(wnd.PresentCanvas());
}

TEST_F(DisplayWindowTest, MaxShowAndMaxHideResizeWithoutAReset) {
  ASSERT_TRUE(Create({1280, 1024}));
  ASSERT_TRUE(wnd.InitDisplay());
  for (WPARAM type : {SIZE_MAXSHOW, SIZE_MAXHIDE}) {
    // The forced loss acts as a tripwire: a reset would take it and set m_deviceLost. It is set
    // again for each size type, and the one left over is dropped in TearDown.
    platform::testing::FailNextDeviceReset(platform::ResetResult::Lost);
    Resize(type, {1024, 768});
    ExpectLetterbox(0.75, 32.0, 0.0);
    EXPECT_FALSE(wnd.m_deviceLost) << "size type " << type;
  }
}

// Pins the order inside the size handling: the size is stored, the device is reset, and only a
// successful reset lets the letter-box be recomputed. After the failure the width is therefore
// 1920 while the scale is still 1.0.
TEST_F(DisplayWindowTest, AResetFailingForAnotherReasonKeepsTheOldLetterboxAndNoFlag) {
  ASSERT_TRUE(Create({1280, 1024}));
  ASSERT_TRUE(wnd.InitDisplay());
  platform::testing::FailNextDeviceReset(platform::ResetResult::Failed);
  Resize(SIZE_RESTORED, {1920, 1080});
  EXPECT_EQ(wnd.m_windowWidth, 1920) << "the size is taken before the reset";
  ExpectLetterbox(1.0, 0.0, 0.0);
  EXPECT_FALSE(wnd.m_deviceLost);
  EXPECT_TRUE(wnd.PresentCanvas());

  // The forced failure was used up by the first reset, so this one succeeds. Sending the same size
  // again must still recompute the letter-box, not be skipped as no change.
  Resize(SIZE_RESTORED, {1920, 1080});
  ExpectLetterbox(1.0546875, 285.0, 0.0);
}

// Once a reset has lost the device, nothing is shown for the rest of the
// run: not after a successful reset, not in the next experiment's window.
TEST_F(DisplayWindowTest, ALostDeviceShowsNothingForTheRestOfTheRun) {
  ASSERT_TRUE(Create({1280, 1024}));
  ASSERT_TRUE(wnd.InitDisplay());
  ASSERT_TRUE(wnd.PresentCanvas());
  platform::testing::FailNextDeviceReset(platform::ResetResult::Lost);
  Resize(SIZE_MAXIMIZED, {1920, 1080});
  EXPECT_TRUE(wnd.m_deviceLost);
  // The failed reset leaves the letter-box of the 1280 x 1024 window in place.
  ExpectLetterbox(1.0, 0.0, 0.0);
  EXPECT_FALSE(wnd.BeginFrame());
  EXPECT_FALSE(wnd.PresentCanvas());

  // This reset succeeds and the letter-box follows the new size, but the flag stays set and goes
  // on blocking presents.
  Resize(SIZE_RESTORED, {1920, 1080});
  ExpectLetterbox(1.0546875, 285.0, 0.0);
  EXPECT_TRUE(wnd.m_deviceLost);
  EXPECT_FALSE(wnd.PresentCanvas());

  wnd.Destroy();
  ASSERT_TRUE(Create({1280, 1024}));
  // InitDisplay still reports success with the flag set, so its result does not tell whether
  // anything will be shown.
  EXPECT_TRUE(wnd.InitDisplay());
  EXPECT_TRUE(wnd.m_deviceLost);
  EXPECT_FALSE(wnd.PresentCanvas());
  EXPECT_FALSE(wnd.PresentCanvas());
}

// Close must not destroy the window: the device and canvas would go with it, and PresentCanvas
// would return false.
TEST_F(DisplayWindowTest, TheCloseCommandLeavesTheWindowOpen) {
  ASSERT_TRUE(Create({1280, 1024}));
  ASSERT_TRUE(wnd.InitDisplay());
  wnd.Close();
  EXPECT_TRUE(wnd.HasWindow());
  EXPECT_TRUE(wnd.PresentCanvas());
}

TEST_F(DisplayWindowTest, TextIsDrawnInTheWindowsTextStyle) {
  ASSERT_TRUE(Create({1280, 1024}));
  ASSERT_TRUE(wnd.InitDisplay());
  // A Colour keeps red in its lowest byte, while a texture pixel keeps it in bits 16 to 23, so
  // 0x0000FF has to come out as 0xFFFF0000.
  wnd.m_textColor = 0x0000FF;  // red, as a platform::Colour
  const int entry = wnd.m_textures.CreateBlankTexture(100, 100);
  wnd.DrawTextToTexture(entry, "＋", nullptr,
                        platform::text::Centred | platform::text::Middle | platform::text::SingleLine);
  ASSERT_TRUE(wnd.m_textures.LockTexture(entry));
  const TextureEntry& pixels = *wnd.m_textures.Entry(entry);
  // Full red is counted in one, and pixels with any green or blue in the other. Darker reds such
  // as 0xFF800000 count in neither, and zero pixels are skipped as not drawn.
  int red = 0, other = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint32_t value = PixelRow(*pixels.lock, y)[x];
      if (value == 0xFFFF0000u)
        ++red;
      else if (value != 0 && (value & 0x0000FFFFu) != 0)
        ++other;
    }
  }
  wnd.m_textures.UnlockTexture(entry);
  EXPECT_GT(red, 20) << "the cross's full pixels";
  EXPECT_EQ(other, 0) << "every lit pixel is a shade of red";
}

}  // namespace
