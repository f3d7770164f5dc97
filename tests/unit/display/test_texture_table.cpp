// The texture table: indexes, picture loading, the pixel copies into the
// canvas, and the rule that no operation leaves an entry locked that it
// found unlocked.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/texture_table.h"
#include "hooks.h"
#include "platform/jpeg_encoder.h"
#include "temp_dir.h"

namespace {

// Drives a TextureTable through its public calls and compares the resulting pixels, sizes, indexes
// and locks with values worked out here. Entry 0 is the canvas, and pictures and blank textures
// are added behind it. The helpers lock an entry, read or write its pixels and unlock it again, so
// a following table operation finds it unlocked. The fixture resets the table before each test
// runs. Hooks add padding to the pitch or make locks fail, which brings in rows longer than their
// pixels and operations that cannot get at an entry.
constexpr std::int32_t kCanvasWidth = 1280;
constexpr std::int32_t kCanvasHeight = 1024;
// Differs from the 0 of a cleared canvas and from every SourcePixel value, whose top bit is set,
// so an untouched pixel cannot pass for a copied or blanked one.
constexpr std::uint32_t kCanvasSentinel = 0x12345678;

std::string DataFile(const std::string& name) {
  return std::string(std::getenv("BRENZIL_TEST_DATA")) + "/pictures/" + name;
}

// Writes every pixel of an entry through a lock.
template <typename PixelOf>
void Fill(TextureTable& table, int index, PixelOf pixelOf) {
  // The entry must be unlocked on entry, because a second lock is refused. A failed ASSERT returns
  // from this helper only, and the calling test goes on.
  ASSERT_TRUE(table.LockTexture(index));
  const TextureEntry& entry = *table.Entry(index);
  for (std::int32_t y = 0; y < entry.height; ++y)
    for (std::int32_t x = 0; x < entry.width; ++x) PixelRow(*entry.lock, y)[x] = pixelOf(x, y);
  table.UnlockTexture(index);
}

// Takes a lock of its own, so it suits unlocked entries only; a test that holds a lock reads
// through PixelRow instead. The value is copied out before the unlock, since the row is reached
// through the lock. EXPECT is used because ASSERT needs a function that returns void.
std::uint32_t PixelAt(TextureTable& table, int index, std::int32_t x, std::int32_t y) {
  EXPECT_TRUE(table.LockTexture(index));
  std::uint32_t value = PixelRow(*table.Entry(index)->lock, y)[x];
  table.UnlockTexture(index);
  return value;
}

// A value that no other pixel of the picture has, so a misplaced row or
// column shows.
std::uint32_t SourcePixel(std::int32_t x, std::int32_t y) {
  // The column fills the low 12 bits and the row starts at bit 12, so widths must stay within
  // 4096; the widest entry here has 1500 columns. Pixel (3, 2) becomes 0x80002003.
  return 0x80000000u | (static_cast<std::uint32_t>(y) << 12) | static_cast<std::uint32_t>(x);
}

void ExpectAllUnlocked(const TextureTable& table) {
  for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.Entry(i)->lock, nullptr) << "entry " << i;
}

// Each colour channel within `tolerance` of the expected one, top byte exact
// (JPEG is lossy; the layout of the word is not).
void ExpectColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 6) {
  EXPECT_EQ(actual >> 24, expected >> 24) << std::hex << "expected 0x" << expected << ", got 0x" << actual;
  for (int shift : {0, 8, 16}) {
    // Both channels become signed before the subtraction, so a lower actual value gives a small
    // negative number instead of wrapping: 0xFA against 0xFF is -5, within the default tolerance
    // of 6.
    int a = static_cast<int>((actual >> shift) & 0xFF);
    int e = static_cast<int>((expected >> shift) & 0xFF);
    EXPECT_LE(std::abs(a - e), tolerance) << std::hex << "expected 0x" << expected << ", got 0x" << actual;
  }
}

// Gives each test its own table, holding just the canvas, and a temporary folder for the pictures
// it writes.
class TextureTableTest : public ::testing::Test {
 protected:
  // If this assertion fails, gtest skips the test body, so the tests can use entry 0 without
  // checking for it.
  void SetUp() override { ASSERT_TRUE(table.ResetTextures(kCanvasWidth, kCanvasHeight)); }

  // A picture whose left half is red and right half blue, written by our
  // encoder.
  std::string WriteRedBluePicture(const std::string& name, int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // The top byte is left 0 here, while the loading test expects 0xFF there, so that byte has to
    // come from the loading. For an odd width the middle column is blue.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[static_cast<std::size_t>(y) * width + x] = x < width / 2 ? 0xFF0000 : 0x0000FF;
    const std::string path = (dir.Path() / name).string();
    EXPECT_TRUE(platform::WriteJpegFile(path, pixels.data(), width, height, width * 4, 95));
    return path;
  }

  TempWorkingDir dir;
  TextureTable table;
};

TEST_F(TextureTableTest, FreshTableHoldsOnlyAnUnlockedBlackCanvas) {
  ASSERT_EQ(table.Count(), 1);
  const TextureEntry& canvas = *table.Entry(0);
  EXPECT_EQ(canvas.width, kCanvasWidth);
  EXPECT_EQ(canvas.height, kCanvasHeight);
  EXPECT_EQ(canvas.lock, nullptr);
  // A lower bound, not an equality: a row may be followed by padding, so code that walks the rows
  // has to step by the pitch and not by the width.
  EXPECT_GE(canvas.texture.pitch, 4 * kCanvasWidth);
  EXPECT_EQ(PixelAt(table, 0, 0, 0), 0u);
  EXPECT_EQ(PixelAt(table, 0, kCanvasWidth - 1, kCanvasHeight - 1), 0u);
  EXPECT_EQ(table.Entry(1), nullptr);
  EXPECT_EQ(table.Entry(-1), nullptr);
}

TEST_F(TextureTableTest, AdditionsTakeTheNextIndexAndEarlierEntriesKeepTheirs) {
  EXPECT_EQ(table.CreateBlankTexture(100, 100), 1);
  Fill(table, 1, [](std::int32_t, std::int32_t) { return 0xFF00FF00u; });
  // Remembers the address of the pixel buffer, not of the entry. Later additions must leave the
  // buffer where it is, and the entry itself is looked up again after each one.
  const std::uint32_t* firstPixels = table.Entry(1)->texture.words.get();
  EXPECT_EQ(table.CreateBlankTexture(400, 300), 2);
  EXPECT_EQ(table.CreateBlankTexture(7, 3), 3);
  ASSERT_EQ(table.Count(), 4);
  EXPECT_EQ(table.Entry(1)->texture.words.get(), firstPixels);
  EXPECT_EQ(table.Entry(1)->width, 100);
  EXPECT_EQ(PixelAt(table, 1, 99, 99), 0xFF00FF00u);
  EXPECT_EQ(table.Entry(2)->width, 400);
  EXPECT_EQ(table.Entry(2)->height, 300);
  EXPECT_EQ(PixelAt(table, 2, 399, 299), 0u) << "a new blank texture is black";
  EXPECT_EQ(table.Entry(3)->width, 7);

  EXPECT_TRUE(table.ResetTextures(kCanvasWidth, kCanvasHeight));
  EXPECT_EQ(table.Count(), 1);
  // Index 1 is given out again after the reset, so an index kept from before it may now mean
  // another picture.
  EXPECT_EQ(table.CreateBlankTexture(100, 100), 1);
}

TEST_F(TextureTableTest, FailedAdditionsReturnMinusOneAndLeaveTheTable) {
  // One entry beside the canvas makes the count 2, so a failed addition that appends or removes
  // something shows up.
  table.CreateBlankTexture(10, 10);
  const std::string good = WriteRedBluePicture("good.jpg", 64, 48);
  const std::string bytes = ReadBytes(good);
  // The first half still begins like a real JPEG, so a check of the opening bytes alone would let
  // this file through.
  WriteBytes(dir.Path() / "truncated.jpg", bytes.substr(0, bytes.size() / 2));
  WriteBytes(dir.Path() / "text.jpg", "not a picture\n");
  WriteBytes(dir.Path() / "empty.jpg", "");
  // A folder with a picture's name does exist, so testing for existence is not enough to refuse
  // it.
  std::filesystem::create_directory(dir.Path() / "folder.jpg");

  for (const char* name : {"missing.jpg", "truncated.jpg", "text.jpg", "empty.jpg", "folder.jpg"}) {
    EXPECT_EQ(table.LoadTexture((dir.Path() / name).string()), -1) << name;
    EXPECT_EQ(table.Count(), 2) << name;
  }
  struct Size {
    std::int32_t width, height;
  };
  // Zero and negative sides, one side just over the limit, and a height whose byte count, 4 *
  // INT_MAX, does not fit in 32 bits. A size check that multiplied in 32 bits could wrap and
  // accept the last one.
  for (Size size : {Size{0, 10}, Size{10, 0}, Size{-1, 5}, Size{5, -1}, Size{TextureTable::kMaxTextureSize + 1, 1},
                    Size{1, INT_MAX}}) {
    EXPECT_EQ(table.CreateBlankTexture(size.width, size.height), -1) << size.width << " x " << size.height;
    EXPECT_EQ(table.Count(), 2);
  }
  EXPECT_EQ(table.Entry(1)->width, 10);
  // The canvas is 0 and the blank texture 1, so index 2 also proves that the failures used up no
  // index.
  EXPECT_EQ(table.LoadTexture(good), 2) << "a good picture still loads after the failures";
}

TEST_F(TextureTableTest, PicturesLoadAtTheirOwnSizeAsOpaqueBgrxWords) {
  struct Case {
    std::string path;
    std::int32_t width, height;
    std::uint32_t left, right;  // expected colours at the middle of each half
  };
  const std::vector<Case> cases = {
      {WriteRedBluePicture("baseline.jpg", 300, 225), 300, 225, 0xFFFF0000, 0xFF0000FF},
      {DataFile("grey_40x30.jpg"), 40, 30, 0xFF808080, 0xFF808080},
      {DataFile("progressive_64x48.jpg"), 64, 48, 0xFFFF0000, 0xFF0000FF},
  };
  for (std::int32_t padding : {0, 36}) {
    // The padding acts on textures made from here on. With 36 bytes a picture 300 pixels wide has
    // a pitch of 1236 instead of 1200, so a loader that packs its rows tightly would put later
    // rows in the wrong place.
    SetTexturePitchPadding(table, padding);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.path + ", pitch padding " + std::to_string(padding));
      const int index = table.LoadTexture(c.path);
      // The table is not reset between cases, so the indexes run from 1 to 6 over both paddings,
      // and the new picture must be the last entry.
      ASSERT_EQ(index, table.Count() - 1);
      const TextureEntry& entry = *table.Entry(index);
      EXPECT_EQ(entry.width, c.width);
      EXPECT_EQ(entry.height, c.height);
      EXPECT_EQ(entry.texture.pitch, 4 * c.width + padding);
      EXPECT_EQ(entry.lock, nullptr);
      // The first, middle and last rows are read at a quarter and three quarters of the width, far
      // from the colour edge that JPEG blurs. For 300 x 225 these are columns 75 and 225 in rows
      // 0, 112 and 224.
      for (std::int32_t y : {0, c.height / 2, c.height - 1}) {
        ExpectColourNear(PixelAt(table, index, c.width / 4, y), c.left);
        ExpectColourNear(PixelAt(table, index, c.width * 3 / 4, y), c.right);
      }
    }
  }
}

TEST_F(TextureTableTest, CopyToCanvasReplacesExactlyTheCoveredPixels) {
  struct Case {
    std::int32_t width, height, x, y;
    std::int32_t copiedColumns, copiedRows;  // what lands on the canvas
  };
  // The copied size is what remains inside 1280 x 1024: at (1000, 900) there is room for 280
  // columns and 124 rows. The larger entry covers the whole canvas. The next three touch an edge
  // from outside and copy nothing, and the INT_MAX and INT_MIN positions would overflow a 32-bit
  // sum such as x + width.
  const Case cases[] = {
      {100, 100, 590, 462, 100, 100},   // the fixation square
      {400, 300, 0, 362, 400, 300},     // a left picture
      {400, 300, 879, 362, 400, 300},   // a right picture
      {400, 300, 1000, 900, 280, 124},  // cut at the right and bottom edges
      {100, 100, -50, -30, 50, 70},     // cut at the left and top edges
      {1500, 1100, -110, -38, 1280, 1024}, {100, 100, 1280, 0, 0, 0},          {100, 100, 0, 1024, 0, 0},
      {100, 100, -100, 0, 0, 0},           {100, 100, INT_MAX, INT_MAX, 0, 0}, {100, 100, INT_MIN, INT_MIN, 0, 0},
  };
  for (std::int32_t padding : {0, 20}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("entry " + std::to_string(c.width) + " x " + std::to_string(c.height) + " at (" +
                   std::to_string(c.x) + ", " + std::to_string(c.y) + "), pitch padding " + std::to_string(padding));
      // Must come before the reset, so that the new canvas gets the padding as well as the source.
      SetTexturePitchPadding(table, padding);
      ASSERT_TRUE(table.ResetTextures(kCanvasWidth, kCanvasHeight));
      const int source = table.CreateBlankTexture(c.width, c.height);
      ASSERT_EQ(source, 1);
      Fill(table, source, SourcePixel);
      Fill(table, 0, [](std::int32_t, std::int32_t) { return kCanvasSentinel; });

      table.CopyToCanvas(source, c.x, c.y);

      ExpectAllUnlocked(table);
      // One lock serves the scan of all 1310720 pixels, where PixelAt would lock and unlock for
      // each.
      ASSERT_TRUE(table.LockTexture(0));
      const LockedPixels& canvas = *table.Entry(0)->lock;
      std::int64_t copied = 0, wrong = 0;
      for (std::int32_t y = 0; y < kCanvasHeight; ++y) {
        for (std::int32_t x = 0; x < kCanvasWidth; ++x) {
          // Widened to 64 bits because x - INT_MIN does not fit in 32.
          const std::int64_t sx = std::int64_t{x} - c.x, sy = std::int64_t{y} - c.y;
          const bool covered = sx >= 0 && sx < c.width && sy >= 0 && sy < c.height;
          const std::uint32_t expected =
              covered ? SourcePixel(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)) : kCanvasSentinel;
          const std::uint32_t actual = PixelRow(canvas, y)[x];
          // Every mismatch is counted, but only the first three are printed, so a badly placed
          // copy does not flood the output.
          if (actual != expected && wrong++ < 3)
            ADD_FAILURE() << "canvas (" << x << ", " << y << "): expected 0x" << std::hex << expected << ", got 0x"
                          << actual;
          copied += covered;
        }
      }
      table.UnlockTexture(0);
      EXPECT_EQ(wrong, 0);
      // The count comes from the covered test above, not from the canvas. It checks the sizes
      // written in the case table against the geometry, while the mismatch count checks the
      // pixels.
      EXPECT_EQ(copied, std::int64_t{c.copiedColumns} * c.copiedRows);
    }
  }
}

TEST_F(TextureTableTest, ALaterCopyOverwritesAnEarlierOneAndTheCanvasIsNeverCopiedOntoItself) {
  const int first = table.CreateBlankTexture(10, 10);
  const int second = table.CreateBlankTexture(10, 10);
  Fill(table, first, [](std::int32_t, std::int32_t) { return 0xFF111111u; });
  Fill(table, second, [](std::int32_t, std::int32_t) { return 0xFF222222u; });
  // Each canvas pixel holds its own column number, so a pixel moved sideways can be told from one
  // left alone.
  Fill(table, 0, [](std::int32_t x, std::int32_t) { return static_cast<std::uint32_t>(x); });
  table.CopyToCanvas(first, 0, 0);
  // The first copy covers columns 0 to 9 and this one 5 to 14. Column 4 therefore keeps the first
  // colour, column 5 takes the second, and column 15 keeps its number.
  table.CopyToCanvas(second, 5, 0);
  EXPECT_EQ(PixelAt(table, 0, 4, 0), 0xFF111111u);
  EXPECT_EQ(PixelAt(table, 0, 5, 0), 0xFF222222u);
  EXPECT_EQ(PixelAt(table, 0, 15, 0), 15u);

  table.CopyToCanvas(0, 1, 1);
  // Had the canvas been copied onto itself one pixel right and down, this pixel would hold 19,
  // from column 19 of the row above.
  EXPECT_EQ(PixelAt(table, 0, 20, 1), 20u);
  ExpectAllUnlocked(table);
}

TEST_F(TextureTableTest, ClearCanvasBlanksEveryRowAddressedByAWidePitch) {
  SetTexturePitchPadding(table, 64);
  ASSERT_TRUE(table.ResetTextures(kCanvasWidth, kCanvasHeight));
  const TextureEntry& canvas = *table.Entry(0);
  ASSERT_EQ(canvas.texture.pitch, 4 * kCanvasWidth + 64);
  // The pitch is in bytes and the buffer in words: 5184 / 4 gives 1296 words a row, 1280 of pixels
  // and 16 of padding.
  const std::size_t rowWords = static_cast<std::size_t>(canvas.texture.pitch) / 4;
  std::uint32_t* words = canvas.texture.words.get();
  // Writes to the buffer directly, without a lock, so that the padding words are set too and any
  // later write to them can be noticed.
  std::fill(words, words + rowWords * kCanvasHeight, 0xFFFFFFFFu);

  table.ClearCanvas();

  std::int64_t lit = 0, paddingTouched = 0;
  for (std::size_t row = 0; row < static_cast<std::size_t>(kCanvasHeight); ++row) {
    for (std::size_t column = 0; column < rowWords; ++column) {
      const std::uint32_t value = words[row * rowWords + column];
      if (column < static_cast<std::size_t>(kCanvasWidth))
        lit += value != 0;
      else
        paddingTouched += value != 0xFFFFFFFFu;
    }
  }
  EXPECT_EQ(lit, 0) << "canvas pixels left unchanged";
  EXPECT_EQ(paddingTouched, 0) << "bytes written beyond the rows' pixels";
  ExpectAllUnlocked(table);
}

// A lock that fails makes the operation do nothing, and leaves every entry as
// unlocked as it was.
TEST_F(TextureTableTest, FailedLocksDoNothingAndLeaveEveryEntryUnlocked) {
  const int source = table.CreateBlankTexture(10, 10);
  Fill(table, source, [](std::int32_t, std::int32_t) { return 0xFFABCDEFu; });
  Fill(table, 0, [](std::int32_t, std::int32_t) { return kCanvasSentinel; });

  for (int failing : {0, source}) {
    SCOPED_TRACE("locks of entry " + std::to_string(failing) + " fail");
    // With the canvas failing, neither the copy nor the clear may change it, so the sentinel
    // stays. With the source failing only the copy is stopped; the clear needs no source and
    // leaves 0.
    SetFailingTextureLock(table, failing);
    table.CopyToCanvas(source, 0, 0);
    table.ClearCanvas();
    ExpectAllUnlocked(table);
    // No entry has index -1, so this ends the failures. It has to happen before PixelAt and Fill,
    // which take locks themselves.
    SetFailingTextureLock(table, -1);
    EXPECT_EQ(PixelAt(table, 0, 0, 0), failing == 0 ? kCanvasSentinel : 0u);
    Fill(table, 0, [](std::int32_t, std::int32_t) { return kCanvasSentinel; });
  }
  EXPECT_EQ(PixelAt(table, 0, 5, 5), kCanvasSentinel) << "the failed copy wrote nothing";
}

TEST_F(TextureTableTest, EntriesLockedByTheCallerStayLockedAndLockedOnceOnly) {
  const int source = table.CreateBlankTexture(10, 10);
  Fill(table, source, [](std::int32_t, std::int32_t) { return 0xFF010203u; });
  ASSERT_TRUE(table.LockTexture(0));
  ASSERT_TRUE(table.LockTexture(source));
  // Compared after the refused second lock, to show that the caller's lock object was not replaced
  // and pointers to it still hold.
  const LockedPixels* canvasLock = table.Entry(0)->lock.get();
  EXPECT_FALSE(table.LockTexture(0)) << "a second lock of a locked entry";
  EXPECT_EQ(table.Entry(0)->lock.get(), canvasLock);
  EXPECT_FALSE(table.LockTexture(table.Count()));

  // Both entries are already locked, so the copy has to work through the caller's locks and leave
  // them in place. Source pixel (0, 0) lands on column 3 of row 4.
  table.CopyToCanvas(source, 3, 4);
  EXPECT_NE(table.Entry(0)->lock, nullptr);
  EXPECT_NE(table.Entry(source)->lock, nullptr);
  EXPECT_EQ(PixelRow(*table.Entry(0)->lock, 4)[3], 0xFF010203u);
  table.ClearCanvas();
  EXPECT_NE(table.Entry(0)->lock, nullptr);
  EXPECT_EQ(PixelRow(*table.Entry(0)->lock, 4)[3], 0u);

  table.UnlockTexture(0);
  table.UnlockTexture(source);
  table.UnlockTexture(source);  // unlocking an unlocked entry does nothing
  ExpectAllUnlocked(table);
  // Releasing with entries still locked frees them and their locks.
  ASSERT_TRUE(table.LockTexture(source));
  table.ReleaseTextures();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Entry(0), nullptr);
}

TEST_F(TextureTableTest, TheCanvasHandlerSeesEveryChangeOfTheUnlockedCanvas) {
  std::vector<std::string> calls;
  // The handler refers to local variables while the table is a fixture member that outlives them,
  // so nothing may change the canvas after the test body ends.
  table.SetCanvasChangedHandler([&](const TextureEntry& canvas) {
    calls.push_back(canvas.lock == nullptr ? "unlocked" : "locked");
    EXPECT_EQ(&canvas, table.Entry(0));
  });
  const int source = table.CreateBlankTexture(10, 10);
  EXPECT_TRUE(calls.empty()) << "a new picture or box does not change the canvas";

  table.ClearCanvas();
  table.CopyToCanvas(source, 0, 0);
  // One call for each operation, made after the operation has given back its own lock.
  EXPECT_EQ(calls, (std::vector<std::string>{"unlocked", "unlocked"}));

  calls.clear();
  ASSERT_TRUE(table.LockTexture(0));
  table.ClearCanvas();
  table.CopyToCanvas(source, 0, 0);
  EXPECT_TRUE(calls.empty()) << "the canvas is still locked by its caller";
  table.UnlockTexture(0);
  // The clear and the copy made under the caller's lock are reported together, by one call when
  // that lock is released.
  EXPECT_EQ(calls.size(), 1u);

  calls.clear();
  SetFailingTextureLock(table, 0);
  table.ClearCanvas();
  SetFailingTextureLock(table, -1);
  EXPECT_TRUE(calls.empty()) << "a canvas that could not be locked did not change";

  ASSERT_TRUE(table.ResetTextures(kCanvasWidth, kCanvasHeight));
  EXPECT_EQ(calls, (std::vector<std::string>{"unlocked"})) << "the fresh canvas";
  calls.clear();
  table.ReleaseTextures();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
