// How large the pictures are on this screen, for a methods section: each
// picture's own pixels drawn through the letter-box scale of the 1280 x 1024
// canvas, and, where the display server reports the screen's physical size
// and the study gives a viewing distance, the size in cm and in degrees of
// visual angle. The timing log keeps it (its Screen cell) and the report
// shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};
bool operator==(const PixelSize& a, const PixelSize& b);

struct ScreenGeometry {
  PixelSize pixels;                    // the experiment window: the whole screen
  double scale = 0.0;                  // screen pixels per canvas pixel (the letter-box)
  std::uint32_t widthMm = 0;           // the screen's physical size as the display
  std::uint32_t heightMm = 0;          //   server reports it; 0: it reports none
  std::int32_t viewingDistanceCm = 0;  // from the settings; 0: not given
};

// What the Screen cell begins with; a Stack cell never begins so.
inline constexpr char kScreenCellStart[] = "screen ";

// The Screen cell's text: "screen 1920x1080 px, 527x296 mm; scale 1.0547;
// viewing distance 60 cm; pictures 360x320 px drawn 380x338 px, 10.43x9.26
// cm, 9.94x8.84 deg", a "pictures" piece for each size among `pictures` (in
// their order, the first kMostSizesTold, then how many more). "unknown"
// stands where the server reports no size, and where no distance is given.
// Sizes in cm and degrees to 0.01; degrees are 2 atan(size / 2 distance).
std::string ScreenCellText(const ScreenGeometry& screen, const std::vector<PixelSize>& pictures);
inline constexpr std::size_t kMostSizesTold = 6;
