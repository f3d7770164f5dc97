/*
 * Maps Qt key numbers to virtual-key codes, trying the contiguous ranges first and then searching
 * a short table of named keys.
 */
#include "platform/events/key_codes.h"

#include <Qt>
#include <array>
#include <utility>

namespace platform {

std::uint32_t VirtualKeyFromQt(int qtKey) {
  // Letters and digits share their codes (ASCII upper case) in both worlds.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<std::uint32_t>(qtKey);
  }
  // Qt numbers F1 to F24 in sequence, so the distance from F1 is enough: F5 gives 0x70 + 4 = 0x74.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 0x70 + static_cast<std::uint32_t>(qtKey - Qt::Key_F1);
  static constexpr std::array<std::pair<int, std::uint32_t>, 20> kNamed{{
      {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D}, {Qt::Key_Enter, 0x0D},
      {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},    {Qt::Key_Pause, 0x13},
      {Qt::Key_Escape, 0x1B},    {Qt::Key_Space, 0x20},   {Qt::Key_PageUp, 0x21}, {Qt::Key_PageDown, 0x22},
      {Qt::Key_End, 0x23},       {Qt::Key_Home, 0x24},    {Qt::Key_Left, 0x25},   {Qt::Key_Up, 0x26},
      {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},    {Qt::Key_Insert, 0x2D}, {Qt::Key_Delete, 0x2E},
  }};
  for (const auto& [qt, vk] : kNamed) {
    if (qt == qtKey) return vk;
  }
  // PostKey still posts the message with this 0, which CTouchWnd stores as the same value it holds
  // after a key-up.
  return 0;
}

}  // namespace platform
