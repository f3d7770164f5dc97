// Text drawn into textures: the font really holds the symbols and has the
// asked-for cell height, only lit pixels are written, opaque, and what falls
// outside the entry is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "display/text_texture.h"
#include "display/texture_table.h"
#include "hooks.h"
#include "platform/text_raster.h"

namespace {

// Draws symbols into entries of a TextureTable and inspects the pixels that result. Most tests
// fill a new entry with a sentinel value, call DrawTextToTexture, copy the pixels out and look at
// which ones changed, often through the box around them. Reading and filling go through the
// table's lock, and both helpers release it again, so a lock found afterwards comes from the
// drawing or from the test itself. Placement is checked against worked-out centres, and clipping
// against the same text drawn whole in a larger entry.
constexpr platform::TextLayout kCentred =
    platform::text::Centred | platform::text::Middle | platform::text::SingleLine;  // 0x25, as the trials draw
// Its top byte is 0 while written pixels have 0xFF there, so a drawn pixel can never be mistaken
// for an untouched one.
constexpr std::uint32_t kSentinel = 0x00123456;
const std::string kPlus = "＋";
const std::string kStar = "＊";

platform::TextStyle DefaultStyle() { return {}; }  // default face, 24 high, white on black

// An entry's pixels, row by row.
std::vector<std::uint32_t> Pixels(TextureTable& table, int index) {
  // The pixels are copied because the lock's memory may be used only between LockTexture and
  // UnlockTexture. The entry is left unlocked, so a test that holds its own lock must release it
  // before calling this.
  EXPECT_TRUE(table.LockTexture(index));
  const TextureEntry& entry = *table.Entry(index);
  std::vector<std::uint32_t> pixels;
  for (std::int32_t y = 0; y < entry.height; ++y)
    pixels.insert(pixels.end(), PixelRow(*entry.lock, y), PixelRow(*entry.lock, y) + entry.width);
  table.UnlockTexture(index);
  return pixels;
}

// Makes an entry with every pixel set to `fill` and returns its index, unlocked. Filling goes row
// by row through PixelRow, so it does not assume that rows follow each other without a gap.
int NewEntry(TextureTable& table, std::int32_t width, std::int32_t height, std::uint32_t fill = kSentinel) {
  const int index = table.CreateBlankTexture(width, height);
  EXPECT_TRUE(table.LockTexture(index));
  const TextureEntry& entry = *table.Entry(index);
  for (std::int32_t y = 0; y < height; ++y) std::fill_n(PixelRow(*entry.lock, y), width, fill);
  table.UnlockTexture(index);
  return index;
}

// Starts inside out, with left and top huge and right and bottom at -1, so that the first pixel
// sets all four edges through min and max. Width and Height mean something only when Empty is
// false. Because the edges are inclusive, 38 to 61 is 24 pixels.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < 0; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// The smallest box around the pixels for which `pick` is true.
template <typename Pick>
Box BoxAround(const std::vector<std::uint32_t>& pixels, int width, Pick pick) {
  Box box;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (!pick(pixels[i])) continue;
    // Turns the flat index back into a position: with a width of 100, index 250 is x = 50, y = 2.
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
  }
  return box;
}

class TextTextureTest : public ::testing::Test {
 protected:
  // The table needs its canvas first, as in the display itself; the entries made by the tests come
  // after it.
  void SetUp() override { ASSERT_TRUE(table.ResetTextures(1280, 1024)); }
  TextureTable table;
};

TEST(TextFontTest, TheDefaultFaceIsTheJapaneseGothicSizedByItsCell) {
  // These heights are met exactly; 24 is not among them and is checked separately below.
  for (std::int32_t height : {12, 37, 48}) {
    platform::TextStyle style;
    style.height = height;
    const platform::TextFontFacts facts = platform::DescribeTextFont(style);
    EXPECT_EQ(facts.family, "IPAGothic");
    EXPECT_EQ(facts.cellHeight, height);
  }
  // The face's hinted metrics skip a cell of 24 pixels (23, then 25): the
  // nearest smaller cell is taken rather than one that outgrows the height.
  platform::TextStyle style;
  style.height = 24;
  EXPECT_EQ(platform::DescribeTextFont(style).cellHeight, 23);
  // Without the glyphs in the face itself, both symbols would come out as the
  // same missing-glyph box (or be drawn by a fallback face of another size).
  for (char32_t symbol : {U'＋', U'＊'})
    EXPECT_TRUE(platform::TextFontHasCharacter(DefaultStyle(), symbol))
        << "U+" << std::hex << static_cast<std::uint32_t>(symbol);
}

// With no rectangle given, the text is placed in the whole entry. The columns run from 0 to 99, so
// the middle of inclusive edges is 49.5, not 50.
TEST_F(TextTextureTest, FixationCrossLightsTheCentreOnlyAndKeepsEveryOtherPixel) {
  const int fix = NewEntry(table, 100, 100);
  DrawTextToTexture(table, fix, kPlus, nullptr, kCentred, DefaultStyle());

  const std::vector<std::uint32_t> pixels = Pixels(table, fix);
  const Box lit = BoxAround(pixels, 100, [](std::uint32_t p) { return p != kSentinel; });
  ASSERT_FALSE(lit.Empty()) << "nothing drawn";
  EXPECT_LE(lit.Width(), 24);
  EXPECT_LE(lit.Height(), 24);
  EXPECT_NEAR((lit.left + lit.right) / 2.0, 49.5, 2.0);
  EXPECT_NEAR((lit.top + lit.bottom) / 2.0, 49.5, 2.0);
  for (std::uint32_t p : pixels) {
    if (p == kSentinel) continue;
    EXPECT_EQ(p >> 24, 0xFFu) << std::hex << "a written pixel is opaque: 0x" << p;
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "white text has grey shades only";
  }
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFFFFFFu), 0) << "no fully white pixel";
  // The drawing took the lock itself, so it must have given it back.
  EXPECT_EQ(table.Entry(fix)->lock, nullptr);
}

// Red text and a green background tell the two colours apart and show the byte order: Colour
// 0x0000FF must arrive as pixel 0xFFFF0000. Unlike the black of the default style, this background
// is written to the entry.
TEST_F(TextTextureTest, ColoursAreColorRefsAndTheBackgroundFillsTheCells) {
  platform::TextStyle style;
  style.text = 0x0000FF;  // platform::Colour red
  style.back = 0x00FF00;  // platform::Colour green
  const int entry = NewEntry(table, 100, 100);
  DrawTextToTexture(table, entry, kStar, nullptr, kCentred, style);

  const std::vector<std::uint32_t> pixels = Pixels(table, entry);
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0xFFFF0000u), 0) << "no red pixel";
  // Only pure green is boxed; pixels blended at the symbol's edges do not match, but the cell's
  // border is plain background and still gives its full extent.
  const Box cell = BoxAround(pixels, 100, [](std::uint32_t p) { return p == 0xFF00FF00u; });
  ASSERT_FALSE(cell.Empty()) << "no background drawn";
  EXPECT_EQ(cell.top, 38) << "a 24-pixel cell centred in 100 rows";
  EXPECT_EQ(cell.Height(), 24);
  EXPECT_NEAR((cell.left + cell.right) / 2.0, 49.5, 1.0);
}

// Text placed partly or wholly off the entry keeps exactly the pixels that
// fall on it: the same as drawing into a larger entry and looking through a
// window.
TEST_F(TextTextureTest, RectanglesPastTheEdgesDropOnlyWhatFallsOutside) {
  // No rectangle reaches more than 100 pixels past the entry, so a margin of 100 on each side, 300
  // x 300 in all, holds every one of them whole.
  constexpr int kMargin = 100;
  constexpr int kWide = 100 + 2 * kMargin;
  const std::vector<platform::Rect> rects = {
      {-50, -50, 50, 50}, {50, 50, 150, 150}, {-50, 50, 50, 150}, {50, -50, 150, 50},
      {-30, 20, 130, 80}, {-100, -100, 0, 0}, {100, 0, 200, 100},
  };
  for (const platform::Rect& rect : rects) {
    SCOPED_TRACE("rect (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " +
                 std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")");
    const int clipped = NewEntry(table, 100, 100);
    DrawTextToTexture(table, clipped, kPlus, &rect, kCentred, DefaultStyle());
    const int whole = NewEntry(table, kWide, kWide);
    // Moves the rectangle by the margin: {-50, -50, 50, 50} becomes {50, 50, 150, 150}, so the
    // text lands at the same place relative to the inner 100 x 100 window.
    const platform::Rect shifted{rect.left + kMargin, rect.top + kMargin, rect.right + kMargin, rect.bottom + kMargin};
    DrawTextToTexture(table, whole, kPlus, &shifted, kCentred, DefaultStyle());

    const std::vector<std::uint32_t> window = Pixels(table, clipped), full = Pixels(table, whole);
    int mismatches = 0;
    // Pixel (x, y) of the clipped entry must equal (x + 100, y + 100) of the large one, so (0, 0)
    // is compared with index 100 * 300 + 100 = 30100. Untouched pixels hold the sentinel in both,
    // so writing too much shows up as well as writing too little.
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) mismatches += window[y * 100 + x] != full[(y + kMargin) * kWide + x + kMargin];
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(table.Entry(clipped)->lock, nullptr);
  }
}

// Covers no width, no height, reversed edges, and a width of 2^32 - 1, which does not fit in 32
// signed bits. All of them must leave the entry as it was.
TEST_F(TextTextureTest, EmptyRectanglesWriteNothing) {
  const int entry = NewEntry(table, 100, 100);
  const std::vector<platform::Rect> rects = {
      {10, 10, 10, 90}, {10, 10, 90, 10}, {90, 90, 10, 10}, {INT32_MIN, 0, INT32_MAX, 100}};
  for (const platform::Rect& rect : rects) DrawTextToTexture(table, entry, kPlus, &rect, kCentred, DefaultStyle());
  const std::vector<std::uint32_t> pixels = Pixels(table, entry);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kSentinel), 100 * 100);
}

// Only lit pixels are written, so a second text must not blacken the first one around its own
// strokes.
TEST_F(TextTextureTest, DrawingTwiceAddsTheSecondTextsLitPixels) {
  const int plus = NewEntry(table, 100, 100);
  const int star = NewEntry(table, 100, 100);
  const int both = NewEntry(table, 100, 100);
  DrawTextToTexture(table, plus, kPlus, nullptr, kCentred, DefaultStyle());
  DrawTextToTexture(table, star, kStar, nullptr, kCentred, DefaultStyle());
  DrawTextToTexture(table, both, kPlus, nullptr, kCentred, DefaultStyle());
  DrawTextToTexture(table, both, kStar, nullptr, kCentred, DefaultStyle());

  const std::vector<std::uint32_t> p = Pixels(table, plus), s = Pixels(table, star), b = Pixels(table, both);
  EXPECT_NE(p, s) << "the cross and the star look the same";
  int mismatches = 0;
  // Where the star wrote a pixel, its value wins, also over the cross; elsewhere the cross's pixel
  // or the sentinel must remain. Each difference adds 1.
  for (std::size_t i = 0; i < b.size(); ++i) mismatches += b[i] != (s[i] != kSentinel ? s[i] : p[i]);
  EXPECT_EQ(mismatches, 0);
}

// Drawing must leave an entry's lock as it found it: released if the drawing took it, kept if the
// caller already held it, and absent if locking failed.
TEST_F(TextTextureTest, TheLockPatternHoldsOnEveryPath) {
  const int entry = NewEntry(table, 100, 100);

  SetFailingTextureLock(table, entry);
  DrawTextToTexture(table, entry, kPlus, nullptr, kCentred, DefaultStyle());
  // The hook has to be switched off before Pixels is called, because that locks the same entry.
  SetFailingTextureLock(table, -1);
  EXPECT_EQ(table.Entry(entry)->lock, nullptr);
  std::vector<std::uint32_t> pixels = Pixels(table, entry);
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kSentinel), 100 * 100) << "drawn without a lock";

  // Here the caller holds the lock, so the drawing has to write through it and leave it for the
  // caller to release.
  ASSERT_TRUE(table.LockTexture(entry));
  DrawTextToTexture(table, entry, kPlus, nullptr, kCentred, DefaultStyle());
  EXPECT_NE(table.Entry(entry)->lock, nullptr) << "the caller's lock was taken away";
  table.UnlockTexture(entry);
  pixels = Pixels(table, entry);
  EXPECT_LT(std::count(pixels.begin(), pixels.end(), kSentinel), 100 * 100) << "nothing drawn into a locked entry";

  // Count() is one past the last valid index.
  DrawTextToTexture(table, table.Count(), kPlus, nullptr, kCentred, DefaultStyle());  // no such entry: nothing
  const std::string brokenUtf8 = "\x81";  // a continuation byte with no lead byte
  const std::vector<std::uint32_t> before = Pixels(table, entry);
  DrawTextToTexture(table, entry, brokenUtf8, nullptr, kCentred, DefaultStyle());
  EXPECT_EQ(Pixels(table, entry), before);
  // Goes over the whole table, canvas included, in case a lock was left on an entry other than the
  // one drawn to.
  for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.Entry(i)->lock, nullptr);
}

// The format flags place the text as DrawText does.
TEST_F(TextTextureTest, FormatFlagsPlaceTheText) {
  // The centres are those of a 24 x 24 cell pushed against the named edges: 12 from the left or
  // top, and 200 - 12 = 188 and 100 - 12 = 88 at the bottom right. Without SingleLine the vertical
  // flag has no effect, so the last case stays at 12 from the top.
  struct Case {
    platform::TextLayout format;
    const char* name;
    double centreX, centreY;  // of the lit pixels, in a 200 × 100 entry
    double tolerance;
  };
  const Case cases[] = {
      {platform::text::SingleLine, "top left", 12, 12, 4},
      {platform::text::SingleLine | platform::text::Right | platform::text::Bottom, "bottom right", 188, 88, 4},
      {platform::text::SingleLine | platform::text::Centred | platform::text::Middle, "centre", 100, 50, 2},
      {platform::text::Centred | platform::text::Middle, "several lines: vertical flags ignored", 100, 12, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int entry = NewEntry(table, 200, 100);
    DrawTextToTexture(table, entry, kPlus, nullptr, c.format, DefaultStyle());
    const Box lit = BoxAround(Pixels(table, entry), 200, [](std::uint32_t p) { return p != kSentinel; });
    ASSERT_FALSE(lit.Empty());
    // Adding 1 turns inclusive pixel indices into a distance from the entry's edge: a symbol in
    // columns 0 to 23 has its centre at 12.
    EXPECT_NEAR((lit.left + lit.right + 1) / 2.0, c.centreX, c.tolerance);
    EXPECT_NEAR((lit.top + lit.bottom + 1) / 2.0, c.centreY, c.tolerance);
  }
}

}  // namespace
