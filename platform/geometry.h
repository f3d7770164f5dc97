// Points and rectangles in pixels, as windows, canvases and layouts give them.
#pragma once

#include <cstdint>

namespace platform {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Right and bottom are exclusive: the rectangle is right - left pixels wide.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

}  // namespace platform
