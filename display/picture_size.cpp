/*
 * Builds the one-line text that tells the screen, the scale and how large the pictures appear on
 * it. Repeated picture sizes are dropped first, then each remaining size is carried from canvas
 * pixels to screen pixels, to cm and to degrees. Each step needs the result of the one before, so
 * the chain stops with "unknown" at the first missing fact.
 */
#include "display/picture_size.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Pair(const std::string& a, const std::string& b) { return a + "x" + b; }
std::string Pair(std::int32_t a, std::int32_t b) { return Pair(std::to_string(a), std::to_string(b)); }

// Screen pixels a picture's side takes, to the nearest one.
std::int32_t Drawn(std::int32_t side, double scale) {
  // Halves round away from zero: a side of 320 at scale 1.0546875 gives 337.5, drawn as 338.
  return static_cast<std::int32_t>(std::lround(static_cast<double>(side) * scale));
}

// Degrees of visual angle of `cm` seen from `distanceCm`.
double Degrees(double cm, double distanceCm) {
  // Half the size and the distance form a right triangle, hence the doubling. The distance must be
  // above 0, which PicturePiece checks first.
  return 2.0 * std::atan(cm / (2.0 * distanceCm)) * 180.0 / std::numbers::pi;
}

std::string PicturePiece(const ScreenGeometry& screen, const PixelSize& picture) {
  const PixelSize drawn{Drawn(picture.width, screen.scale), Drawn(picture.height, screen.scale)};
  std::string piece =
      "pictures " + Pair(picture.width, picture.height) + " px drawn " + Pair(drawn.width, drawn.height) + " px";
  // Guards the divisions below; without cm there are no degrees either, whatever the distance.
  if (screen.widthMm == 0 || screen.heightMm == 0 || screen.pixels.width <= 0 || screen.pixels.height <= 0)
    return piece + ", cm unknown, deg unknown";
  // Starts from the rounded pixels: 380 of 1920 on a screen 527 mm wide is 380 * 52.7 / 1920, or
  // 10.43 cm.
  const double widthCm = drawn.width * (screen.widthMm / 10.0) / screen.pixels.width;
  const double heightCm = drawn.height * (screen.heightMm / 10.0) / screen.pixels.height;
  piece += ", " + Pair(Fixed(widthCm, 2), Fixed(heightCm, 2)) + " cm";
  if (screen.viewingDistanceCm <= 0) return piece + ", deg unknown";
  const double distance = screen.viewingDistanceCm;
  return piece + ", " + Pair(Fixed(Degrees(widthCm, distance), 2), Fixed(Degrees(heightCm, distance), 2)) + " deg";
}

}  // namespace

bool operator==(const PixelSize& a, const PixelSize& b) { return a.width == b.width && a.height == b.height; }

std::string ScreenCellText(const ScreenGeometry& screen, const std::vector<PixelSize>& pictures) {
  std::string text =
      kScreenCellStart + Pair(screen.pixels.width, screen.pixels.height) + " px, " +
      (screen.widthMm > 0 && screen.heightMm > 0
           ? Pair(static_cast<std::int32_t>(screen.widthMm), static_cast<std::int32_t>(screen.heightMm)) + " mm"
           : std::string("size unknown")) +
      "; scale " + Fixed(screen.scale, 4) + "; viewing distance " +
      (screen.viewingDistanceCm > 0 ? std::to_string(screen.viewingDistanceCm) + " cm" : "unknown");
  // Duplicates go before the limit is applied, so it counts distinct sizes; the order of first
  // appearance is kept.
  std::vector<PixelSize> sizes;
  for (const PixelSize& picture : pictures)
    if (std::find(sizes.begin(), sizes.end(), picture) == sizes.end()) sizes.push_back(picture);
  for (std::size_t i = 0; i < std::min(sizes.size(), kMostSizesTold); ++i)
    text += "; " + PicturePiece(screen, sizes[i]);
  // With 8 distinct sizes, six are written out and this adds "2 more sizes".
  if (sizes.size() > kMostSizesTold) text += "; " + std::to_string(sizes.size() - kMostSizesTold) + " more sizes";
  return text;
}
