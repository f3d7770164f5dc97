#include "display/text_texture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Beyond this a layout rectangle is nonsense, and text placed in it would
// land where the text renderer's coordinates no longer reach.
constexpr std::int64_t kMaxLayoutSize = std::int64_t{TextureTable::kMaxTextureSize} * 256;

}  // namespace

void DrawTextToTexture(TextureTable& table, int index, const std::string& text, const platform::Rect* rect,
                       platform::TextLayout format, const platform::TextStyle& style) {
  ScopedTextureLock target(table, index);
  const TextureEntry* entry = target.Entry();
  if (entry == nullptr) return;

  const platform::Rect layout = rect != nullptr ? *rect : platform::Rect{0, 0, entry->width, entry->height};
  const std::int64_t width = std::int64_t{layout.right} - layout.left;
  const std::int64_t height = std::int64_t{layout.bottom} - layout.top;
  if (width <= 0 || height <= 0 || width > kMaxLayoutSize || height > kMaxLayoutSize) return;

  // Only the part of the layout that lies on the entry is drawn, in the
  // layout's own coordinates.
  const std::int64_t left = std::max<std::int64_t>(layout.left, 0);
  const std::int64_t top = std::max<std::int64_t>(layout.top, 0);
  const std::int64_t right = std::min<std::int64_t>(layout.right, entry->width);
  const std::int64_t bottom = std::min<std::int64_t>(layout.bottom, entry->height);
  if (left >= right || top >= bottom) return;
  const platform::Rect visible{
      static_cast<std::int32_t>(left - layout.left), static_cast<std::int32_t>(top - layout.top),
      static_cast<std::int32_t>(right - layout.left), static_cast<std::int32_t>(bottom - layout.top)};

  const std::vector<std::uint32_t> pixels =
      platform::RenderText(text, style, format, static_cast<int>(width), static_cast<int>(height), visible);
  const std::int64_t columns = right - left;
  if (pixels.size() != static_cast<std::size_t>(columns * (bottom - top))) return;

  for (std::int64_t y = top; y < bottom; ++y) {
    const std::uint32_t* in = pixels.data() + (y - top) * columns;
    std::uint32_t* out = PixelRow(*entry->lock, static_cast<std::int32_t>(y)) + left;
    for (std::int64_t c = 0; c < columns; ++c)
      if (in[c] != 0) out[c] = in[c] | 0xFF000000u;
  }
}
