// Keys as windows hear them (OnKey): letters and digits are their upper-case
// ASCII codes; the others have the names below. The codes are those that the
// marker keys and the experiment's records have always used.
#pragma once

#include <cstdint>

namespace platform {

using Key = std::uint32_t;

namespace key {
inline constexpr Key Backspace = 0x08;
inline constexpr Key Tab = 0x09;
inline constexpr Key Return = 0x0D;
inline constexpr Key Shift = 0x10;
inline constexpr Key Control = 0x11;
inline constexpr Key Escape = 0x1B;
inline constexpr Key Space = 0x20;
inline constexpr Key Left = 0x25;
inline constexpr Key Up = 0x26;
inline constexpr Key Right = 0x27;
inline constexpr Key Down = 0x28;
}  // namespace key

}  // namespace platform
