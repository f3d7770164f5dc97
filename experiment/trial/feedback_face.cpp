/*
 * Paints a feedback face into a new square texture by testing each pixel's centre against simple
 * shapes, with hard edges. The disc is tested first, then eyes and mouth, so black wins over the
 * face colour. Only the centre follows kFaceSize; the other lengths are fixed for 200 pixels and
 * must change with it.
 */
#include "experiment/trial/feedback_face.h"

namespace {

// Geometry on the square, its centre at (100, 100); every length in pixels,
// measured to pixel centres.
constexpr double kCentre = kFaceSize / 2.0;
constexpr double kFaceRadius = 96;
constexpr double kEyeRadius = 12;
constexpr double kEyeDx = 34;
constexpr double kEyeY = 72;
// The smile: the lower part of a ring around (100, 92).
constexpr double kSmileCentreY = 92;
constexpr double kSmileInner = 48;
constexpr double kSmileOuter = 60;
// Cuts the ring to its lower arc: at x = 100 the smile spans y 140 to 152, and its ends stop at y
// 112.
constexpr double kSmileTop = 112;
// The straight mouth: a bar.
constexpr double kMouthHalfWidth = 36;
constexpr double kMouthTop = 132;
constexpr double kMouthBottom = 144;

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kBlack = kOpaque;

double SquaredDistance(double x, double y, double cx, double cy) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); }

bool Within(double x, double y, double cx, double cy, double radius) {
  return SquaredDistance(x, y, cx, cy) <= radius * radius;
}

bool InMouth(Face face, double x, double y) {
  if (face == Face::Neutral)
    return y >= kMouthTop && y <= kMouthBottom && x >= kCentre - kMouthHalfWidth && x <= kCentre + kMouthHalfWidth;
  const double d = SquaredDistance(x, y, kCentre, kSmileCentreY);
  return y >= kSmileTop && d >= kSmileInner * kSmileInner && d <= kSmileOuter * kSmileOuter;
}

std::uint32_t PixelOf(Face face, double x, double y) {
  if (!Within(x, y, kCentre, kCentre, kFaceRadius)) return kBlack;
  const bool eye =
      Within(x, y, kCentre - kEyeDx, kEyeY, kEyeRadius) || Within(x, y, kCentre + kEyeDx, kEyeY, kEyeRadius);
  if (eye || InMouth(face, x, y)) return kBlack;
  // The face colours have an empty top byte, filled here: the smiling face's word is 0xFF22B14C.
  return kOpaque | (face == Face::Smiling ? kSmilingFaceColour : kNeutralFaceColour);
}

}  // namespace

int CreateFaceTexture(TextureTable& textures, Face face) {
  const int index = textures.CreateBlankTexture(kFaceSize, kFaceSize);
  ScopedTextureLock lock(textures, index);
  // A failed creation ends here too, its -1 returned unchanged.
  if (lock.Entry() == nullptr) return index;
  const LockedPixels& pixels = *lock.Entry()->lock;
  // Centres run from 0.5 to 199.5, symmetric about 100.
  for (std::int32_t row = 0; row < kFaceSize; ++row) {
    std::uint32_t* line = PixelRow(pixels, row);
    for (std::int32_t column = 0; column < kFaceSize; ++column) line[column] = PixelOf(face, column + 0.5, row + 0.5);
  }
  return index;
}
