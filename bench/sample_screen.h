// The screen the present benchmarks show: two pictures' worth of colour
// (400 x 300 each, at the canvas's left and right) with "＊" drawn in them,
// composed on the experiment window's canvas as a trial composes its probe.
#pragma once

#include <algorithm>
#include <cstdint>

#include "display/display_window.h"
#include "display/texture_table.h"

// False when the picture's texture cannot be made.
inline bool ComposeSampleScreen(DisplayWindow& wnd) {
  constexpr platform::TextLayout kCentred =
      platform::text::Centred | platform::text::Middle | platform::text::SingleLine;
  TextureTable& table = wnd.m_textures;
  const int picture = table.CreateBlankTexture(400, 300);
  if (picture == -1) return false;
  {
    ScopedTextureLock lock(table, picture);
    const TextureEntry& entry = *lock.Entry();
    for (std::int32_t y = 0; y < entry.height; ++y) std::fill_n(PixelRow(*entry.lock, y), entry.width, 0xFFE0709Au);
  }
  wnd.DrawTextToTexture(picture, "＊", nullptr, kCentred);
  ScopedTextureLock canvas(table, 0);
  table.ClearCanvas();
  table.CopyToCanvas(picture, 0, 362);
  table.CopyToCanvas(picture, 879, 362);
  return true;
}
