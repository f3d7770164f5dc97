// The canvas: the fixed virtual screen every screen is composed on, 1280 ×
// 1024 pixels, whatever the window's size (the display window letter-boxes
// it). Whatever is laid out on it derives its geometry from these.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kCanvasWidth = 1280;
inline constexpr std::int32_t kCanvasHeight = 1024;
