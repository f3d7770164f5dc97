// Seams of the text raster (platform/text_raster.h), defined in
// platform/gfx/text_raster.cpp: what font a style really gets.
#pragma once

#include <string>

#include "platform/text_raster.h"

namespace platform {

// What the font of a style turned out to be: its family and its cell height.
struct TextFontFacts {
  std::string family;  // UTF-8
  int cellHeight = 0;  // ascent + descent in pixels
};
TextFontFacts DescribeTextFont(const TextStyle& style);

// True when the style's font itself holds a glyph for the character (not a
// fallback face, not the missing-glyph box).
bool TextFontHasCharacter(const TextStyle& style, char32_t character);

}  // namespace platform
