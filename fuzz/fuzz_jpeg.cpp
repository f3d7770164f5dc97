// The pictures' decode path on any bytes, as a stim/*.jpg could hold them:
// the header read and the decode into a texture's rows, as the texture
// table loads a picture. A decode writes each row's pixels, with their top
// byte 0xFF, and nothing else: not the padding between rows, not past the
// last row.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/texture_table.h"
#include "fuzz/fuzz_check.h"
#include "platform/jpeg_decoder.h"

namespace {

// Larger pictures are left out only to keep each run fast: their buffers
// would be large and mostly grey.
constexpr std::int64_t kMaxPixels = 1 << 22;
constexpr std::uint32_t kUntouched = 0xA5A5A5A5;
constexpr int kGuardWords = 16;

void CheckDecode(platform::JpegFile& picture, int paddingWords) {
  const int width = picture.Width();
  const int height = picture.Height();
  const int rowWords = width + paddingWords;
  std::vector<std::uint32_t> words(static_cast<std::size_t>(rowWords) * height + kGuardWords, kUntouched);
  const bool decoded = picture.DecodeInto(words.data(), rowWords * 4);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* pixels = words.data() + static_cast<std::size_t>(row) * rowWords;
    if (decoded) {
      for (int x = 0; x < width; ++x) FuzzRequire(pixels[x] >> 24 == 0xFF, "a decoded pixel's top byte is 0xFF");
    }
    for (int x = width; x < rowWords; ++x) FuzzRequire(pixels[x] == kUntouched, "a decode leaves row padding alone");
  }
  for (std::size_t i = words.size() - kGuardWords; i < words.size(); ++i) {
    FuzzRequire(words[i] == kUntouched, "a decode writes nothing past the last row");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::JpegFile picture;
  if (picture.OpenBytes(data, size) != platform::JpegOpenResult::Opened) return 0;
  FuzzRequire(picture.Width() > 0 && picture.Height() > 0, "an opened picture has a size");
  if (picture.Width() > TextureTable::kMaxTextureSize || picture.Height() > TextureTable::kMaxTextureSize ||
      static_cast<std::int64_t>(picture.Width()) * picture.Height() > kMaxPixels) {
    return 0;
  }
  // Rows with and without padding between them, as textures have both.
  CheckDecode(picture, static_cast<int>(size % 3));
  return 0;
}
