// Where drawn text sits in its rectangle, and the colours it is drawn in.
#pragma once

#include <cstdint>

namespace platform {

// A set of the flags below, combined with |. Without a flag, text sits at
// the top left and breaks only at line ends.
using TextLayout = std::uint32_t;

namespace text {
inline constexpr TextLayout Centred = 0x01;     // horizontally
inline constexpr TextLayout Right = 0x02;       // flush right
inline constexpr TextLayout Middle = 0x04;      // vertically; with SingleLine only
inline constexpr TextLayout Bottom = 0x08;      // with SingleLine only
inline constexpr TextLayout WordBreak = 0x10;   // lines break between words to fit
inline constexpr TextLayout SingleLine = 0x20;  // one line, line ends ignored
inline constexpr TextLayout NoClip = 0x100;     // may draw outside the rectangle
}  // namespace text

// A colour as 0x00BBGGRR: red in the low byte.
using Colour = std::uint32_t;

}  // namespace platform
