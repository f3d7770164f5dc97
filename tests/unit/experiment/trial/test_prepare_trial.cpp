// Trial preparation: where the pictures lie on the canvas, the sizes of the
// boxes that replace them, the symbols drawn, the indexes of a fresh table,
// and pictures that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "experiment/design/trial_record.h"
#include "experiment/trial/prepare_trial.h"
#include "experiment/trial/trial_layout.h"
#include "input/experiment_window.h"
#include "platform/cp932.h"
#include "platform/jpeg_encoder.h"
#include "temp_dir.h"

namespace {

constexpr int kIndex = 17;  // any trial of the table

struct Size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

void ExpectRect(const platform::Rect& actual, const platform::Rect& expected, const char* what) {
  EXPECT_EQ(actual.left, expected.left) << what;
  EXPECT_EQ(actual.top, expected.top) << what;
  EXPECT_EQ(actual.right, expected.right) << what;
  EXPECT_EQ(actual.bottom, expected.bottom) << what;
}

// A grey picture of this size at `path`.
void WritePicture(const std::string& path, Size size) {
  const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height, 0xFF808080u);
  ASSERT_TRUE(platform::WriteJpegFile(path, pixels.data(), size.width, size.height, size.width * 4, 90)) << path;
}

std::string StimPath(const std::string& fileName) { return "stim/" + fileName + ".jpg"; }

// Centre of the opaque (text) pixels of an entry; {-1, -1} when there are none.
struct Centre {
  double x = -1;
  double y = -1;
};
// Preparation on a window of its own, as the driver hands one to it.
class PrepareTrialTest : public ::testing::Test {
 protected:
  Size SizeOf(int index) {
    const TextureEntry* entry = m_window.m_textures.Entry(index);
    if (entry == nullptr) return {-1, -1};
    return {entry->width, entry->height};
  }

  // The entry's pixels, row by row.
  std::vector<std::uint32_t> Pixels(int index) {
    TextureTable& table = m_window.m_textures;
    std::vector<std::uint32_t> pixels;
    if (!table.LockTexture(index)) return pixels;
    const TextureEntry& entry = *table.Entry(index);
    for (std::int32_t y = 0; y < entry.height; ++y)
      pixels.insert(pixels.end(), PixelRow(*entry.lock, y), PixelRow(*entry.lock, y) + entry.width);
    table.UnlockTexture(index);
    return pixels;
  }

  Centre LitCentre(int index) {
    const Size size = SizeOf(index);
    const std::vector<std::uint32_t> pixels = Pixels(index);
    int left = size.width, top = size.height, right = -1, bottom = -1;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      if ((pixels[i] >> 24) != 0xFF) continue;
      const int x = static_cast<int>(i % size.width), y = static_cast<int>(i / size.width);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    if (right < 0) return {};
    return {(left + right) / 2.0, (top + bottom) / 2.0};
  }

  bool AllZero(int index) {
    const std::vector<std::uint32_t> pixels = Pixels(index);
    return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p == 0; });
  }

  void SetUp() override {
    ASSERT_TRUE(m_window.CreateSurface("", "Experiment Window", platform::Rect{0, 0, 1280, 1024}));
    ASSERT_TRUE(m_window.InitDisplay());
    ASSERT_TRUE(m_window.m_textures.ResetTextures(1280, 1024));
    std::filesystem::create_directory("stim");
  }
  void TearDown() override { m_window.Destroy(); }

  // Writes the two pictures (a size of 0 writes none) and prepares trial
  // kIndex with them.
  void Prepare(Size left, Size right, int tgtSide) {
    if (left.width > 0) WritePicture(StimPath("left"), left);
    if (right.width > 0) WritePicture(StimPath("right"), right);
    PrepareNamed("left", "right", tgtSide);
  }
  void PrepareNamed(const std::string& leftName, const std::string& rightName, int tgtSide) {
    TrialRecord trial;
    trial.LFile = leftName;
    trial.RFile = rightName;
    trial.TgtSide = tgtSide;
    trial.Trial = kIndex + 1;
    m_layout = PrepareTrial(m_window, trial, AnswerFeedback::None);
  }

  // What every prepared trial holds, whatever its pictures: the five entries
  // after the canvas in their order, the fixation square at the centre with
  // the cross, the star in the probe box only, nothing left locked and
  // nothing drawn on the canvas.
  void ExpectCompleteTrial() {
    TextureTable& table = m_window.m_textures;
    ASSERT_EQ(table.Count(), 6);
    EXPECT_EQ(m_layout.LTex, 1);
    EXPECT_EQ(m_layout.RTex, 2);
    EXPECT_EQ(m_layout.FixTex, 3);
    EXPECT_EQ(m_layout.TgtTex, 4);
    EXPECT_EQ(m_layout.BlankTex, 5);
    ExpectRect(m_layout.FixRect, {590, 462, 690, 562}, "FixRect");
    EXPECT_EQ(SizeOf(m_layout.FixTex).width, 100);
    EXPECT_EQ(SizeOf(m_layout.FixTex).height, 100);

    const Centre cross = LitCentre(m_layout.FixTex);
    EXPECT_NEAR(cross.x, 49.5, 2.0) << "the cross is centred in the fixation square";
    EXPECT_NEAR(cross.y, 49.5, 2.0);
    const Size box = SizeOf(m_layout.TgtTex);
    const Centre star = LitCentre(m_layout.TgtTex);
    EXPECT_NEAR(star.x, (box.width - 1) / 2.0, 2.0) << "the star is centred in the probe box";
    EXPECT_NEAR(star.y, (box.height - 1) / 2.0, 2.0);
    EXPECT_TRUE(AllZero(m_layout.BlankTex)) << "the blank box holds nothing";
    EXPECT_TRUE(AllZero(0)) << "preparation draws nothing on the canvas";
    for (int i = 0; i < table.Count(); ++i) EXPECT_EQ(table.Entry(i)->lock, nullptr) << "entry " << i;
  }

  TempWorkingDir m_dir;
  ExperimentWindow m_window;
  TrialLayout m_layout;
};

struct LayoutCase {
  const char* name;
  Size left, right;
  int tgtSide;
  platform::Rect lRect, rRect;
  Size probeBox, blankBox;
};

TEST_F(PrepareTrialTest, PicturesAndBoxesLieWhereTheLayoutPutsThem) {
  // clang-format off
  const LayoutCase cases[] = {
      {"400x300 on both sides", {400, 300}, {400, 300}, 0, {0, 362, 400, 662}, {879, 362, 1279, 662}, {400, 300}, {400, 300}},
      {"odd height: the odd pixel below", {400, 301}, {400, 301}, 0, {0, 361, 400, 662}, {879, 361, 1279, 662}, {400, 301}, {400, 301}},
      {"probe left", {400, 300}, {500, 350}, 0, {0, 362, 400, 662}, {779, 337, 1279, 687}, {400, 300}, {500, 350}},
      {"probe right", {400, 300}, {500, 350}, 1, {0, 362, 400, 662}, {779, 337, 1279, 687}, {500, 350}, {400, 300}},
      {"full height", {200, 1024}, {300, 1024}, 1, {0, 0, 200, 1024}, {979, 0, 1279, 1024}, {300, 1024}, {200, 1024}},
      {"widths over 1279 overlap", {700, 300}, {800, 300}, 0, {0, 362, 700, 662}, {479, 362, 1279, 662}, {700, 300}, {800, 300}},
      // Too large for the canvas: the arithmetic stands and the copies clip.
      {"too large", {1300, 1025}, {1500, 1100}, 1, {0, 0, 1300, 1024}, {-221, -38, 1279, 1062}, {1500, 1100}, {1300, 1025}},
  };
  // clang-format on
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_window.m_textures.ResetTextures(1280, 1024));
    Prepare(c.left, c.right, c.tgtSide);
    ExpectCompleteTrial();
    EXPECT_EQ(SizeOf(m_layout.LTex).width, c.left.width);
    EXPECT_EQ(SizeOf(m_layout.RTex).width, c.right.width);
    ExpectRect(m_layout.LRect, c.lRect, "LRect");
    ExpectRect(m_layout.RRect, c.rRect, "RRect");
    EXPECT_EQ(SizeOf(m_layout.TgtTex).width, c.probeBox.width);
    EXPECT_EQ(SizeOf(m_layout.TgtTex).height, c.probeBox.height);
    EXPECT_EQ(SizeOf(m_layout.BlankTex).width, c.blankBox.width);
    EXPECT_EQ(SizeOf(m_layout.BlankTex).height, c.blankBox.height);
    EXPECT_TRUE(m_layout.standIns.empty()) << "pictures that load need no stand-in";
  }
}

// "青いソファ": the second byte of "ソ" is 0x5C, the backslash code. The
// whole name reaches the file system, whether the picture is named in UTF-8
// or carries the name's own code page 932 bytes.
TEST_F(PrepareTrialTest, ANameWithABackslashByteFindsItsPicture) {
  const std::string cp932 = "\x90\xC2\x82\xA2\x83\x5C\x83\x74\x83\x40";
  ASSERT_EQ(platform::Cp932FromUtf8("青いソファ"), cp932);
  const std::string fileNames[] = {"青いソファ", cp932};
  for (const std::string& fileName : fileNames) {
    SCOPED_TRACE(fileName);
    std::filesystem::remove_all("stim");
    std::filesystem::create_directory("stim");
    ASSERT_TRUE(m_window.m_textures.ResetTextures(1280, 1024));
    WritePicture(StimPath(fileName), {123, 77});
    WritePicture(StimPath("right"), {200, 100});
    PrepareNamed("青いソファ", "right", 0);
    EXPECT_EQ(SizeOf(m_layout.LTex).width, 123);
    EXPECT_EQ(SizeOf(m_layout.LTex).height, 77);
    ExpectRect(m_layout.LRect, {0, 473, 123, 550}, "LRect");
  }
}

// A picture that went missing or was damaged during the experiment becomes a
// black 400 x 300 stand-in: the trial keeps all its entries, and the probe box
// on that side still shows the star. Each stand-in is remembered with the
// trial's number, for the experimenter to hear of after the experiment.
TEST_F(PrepareTrialTest, APictureThatCannotBeReadIsReplacedByABlackStandIn) {
  struct FailureCase {
    const char* name;
    bool leftMissing, rightCorrupt;
    int tgtSide;
  };
  const FailureCase cases[] = {
      {"left missing, probe left", true, false, 0},
      {"right undecodable, probe right", false, true, 1},
      {"both unreadable", true, true, 1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("stim");
    std::filesystem::create_directory("stim");
    ASSERT_TRUE(m_window.m_textures.ResetTextures(1280, 1024));
    if (!c.leftMissing) WritePicture(StimPath("left"), {500, 350});
    if (c.rightCorrupt) {
      WriteBytes(StimPath("right"), "\xFF\xD8\xFF\xE0 not a picture");
    } else {
      WritePicture(StimPath("right"), {500, 350});
    }
    PrepareNamed("left", "right", c.tgtSide);

    ExpectCompleteTrial();
    const int failed = c.leftMissing ? m_layout.LTex : m_layout.RTex;
    EXPECT_EQ(SizeOf(failed).width, 400);
    EXPECT_EQ(SizeOf(failed).height, 300);
    EXPECT_TRUE(AllZero(failed)) << "the stand-in is black";
    const platform::Rect standIn = c.leftMissing ? m_layout.LRect : m_layout.RRect;
    EXPECT_EQ(standIn.bottom - standIn.top, 300);
    EXPECT_EQ(standIn.right - standIn.left, 400);

    std::vector<std::string> expected, remembered;
    if (c.leftMissing) expected.push_back("left");
    if (c.rightCorrupt) expected.push_back("right");
    for (const StandInPicture& picture : m_layout.standIns) {
      EXPECT_EQ(picture.trial, kIndex + 1);
      remembered.push_back(picture.name);
    }
    EXPECT_EQ(remembered, expected);
  }
}

}  // namespace
