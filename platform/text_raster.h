// Text into pixels, the way DrawTextA draws into a fresh 32-bit bitmap
// section: a black bitmap, a font whose character cell (ascent + descent) has
// the requested height, the text colour, an opaque background behind the
// text's cells, and the DrawText format flags. Drawn with QPainter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/text_layout.h"

class QGuiApplication;

namespace platform {

// Face of the text when none is asked for: the Japanese gothic face itself,
// so that "＋" and "＊" are drawn from it and measured by it (a fallback
// face that Qt picks per glyph would be neither sized nor measured right).
inline constexpr char kDefaultTextFace[] = "IPAGothic";

struct TextStyle {
  std::string face;               // UTF-8; empty: kDefaultTextFace
  std::int32_t height = 24;       // cell height in pixels (ascent + descent); below 0: the em height
  std::uint32_t text = 0xFFFFFF;  // 0x00BBGGRR: red in the low byte
  std::uint32_t back = 0;         // fills the text's cells
};

// Draws `text` (UTF-8, every character of it drawn) into the
// rectangle (0, 0, layoutWidth, layoutHeight) of a black bitmap of that size,
// placed as `layout` says (platform::text: Centred, Right, Middle and Bottom
// with SingleLine, SingleLine, WordBreak; "&" marks a mnemonic as in
// DrawTextA), and returns the pixels of `area`, a part of that bitmap given in
// its coordinates: area width × area height words, row by row from the top,
// blue in the low byte, then green, red and a top byte of 0. A pixel that
// nothing lit is 0. Only the area is allocated, so a large layout costs
// nothing beyond it. Empty when the area is empty or lies outside the bitmap,
// when the text is not valid UTF-8, or when no bitmap can be made.
std::vector<std::uint32_t> RenderText(const std::string& text, const TextStyle& style, TextLayout layout,
                                      int layoutWidth, int layoutHeight, const Rect& area);

// Fonts live in a GUI application object. A program without windows (a
// command-line tool) keeps one of these alive while it draws text; it runs Qt
// on the offscreen platform, so no display is needed.
class HeadlessTextContext {
 public:
  HeadlessTextContext(int& argc, char** argv);
  ~HeadlessTextContext();
  HeadlessTextContext(const HeadlessTextContext&) = delete;
  HeadlessTextContext& operator=(const HeadlessTextContext&) = delete;

 private:
  std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace platform
