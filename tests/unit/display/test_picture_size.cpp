// How large the pictures are on the screen, as the timing log's Screen cell
// says it: the pixels through the letter-box scale, and where the server
// reports the screen's millimetres and the study a viewing distance, cm and
// degrees of visual angle to 0.01; "unknown" for what is not known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/picture_size.h"

namespace {

// A 1920 x 1080 screen scales the 1280 x 1024 canvas by 1080 / 1024.
constexpr double kFullHdScale = 1080.0 / 1024.0;

TEST(PictureSize, PixelsCentimetresAndDegreesWhereTheScreenAndTheDistanceAreKnown) {
  const std::vector<PixelSize> sample{{360, 320}, {300, 240}, {360, 320}};
  const struct {
    const char* what;
    ScreenGeometry screen;
    std::string text;
  } cases[] = {
      {"527 x 296 mm at 60 cm",
       {{1920, 1080}, kFullHdScale, 527, 296, 60},
       "screen 1920x1080 px, 527x296 mm; scale 1.0547; viewing distance 60 cm; "
       "pictures 360x320 px drawn 380x338 px, 10.43x9.26 cm, 9.94x8.83 deg; "
       "pictures 300x240 px drawn 316x253 px, 8.67x6.93 cm, 8.27x6.61 deg"},
      {"no viewing distance",
       {{1920, 1080}, kFullHdScale, 527, 296, 0},
       "screen 1920x1080 px, 527x296 mm; scale 1.0547; viewing distance unknown; "
       "pictures 360x320 px drawn 380x338 px, 10.43x9.26 cm, deg unknown; "
       "pictures 300x240 px drawn 316x253 px, 8.67x6.93 cm, deg unknown"},
      {"a server that reports no size",
       {{1920, 1080}, kFullHdScale, 0, 0, 60},
       "screen 1920x1080 px, size unknown; scale 1.0547; viewing distance 60 cm; "
       "pictures 360x320 px drawn 380x338 px, cm unknown, deg unknown; "
       "pictures 300x240 px drawn 316x253 px, cm unknown, deg unknown"},
      {"the canvas's own size",
       {{1280, 1024}, 1.0, 338, 270, 57},
       "screen 1280x1024 px, 338x270 mm; scale 1.0000; viewing distance 57 cm; "
       "pictures 360x320 px drawn 360x320 px, 9.51x8.44 cm, 9.53x8.47 deg; "
       "pictures 300x240 px drawn 300x240 px, 7.92x6.33 cm, 7.95x6.35 deg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScreenCellText(c.screen, sample), c.text);
  }
}

TEST(PictureSize, ManySizesAreToldUpToALimitThenCounted) {
  std::vector<PixelSize> sizes;
  for (int i = 0; i < static_cast<int>(kMostSizesTold) + 2; ++i) sizes.push_back({100 + i, 100});
  const std::string text = ScreenCellText({{1280, 1024}, 1.0, 0, 0, 0}, sizes);
  EXPECT_NE(text.find("pictures 105x100 px drawn 105x100 px"), std::string::npos) << text;
  EXPECT_EQ(text.find("pictures 106x100"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("; 2 more sizes")) << text;
  EXPECT_EQ(ScreenCellText({{1280, 1024}, 1.0, 0, 0, 0}, {}),
            "screen 1280x1024 px, size unknown; scale 1.0000; viewing distance unknown");
}

}  // namespace
