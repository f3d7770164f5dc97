// The textures of a trial, addressed by index: entry 0 is the canvas, a
// virtual screen that every screen of a trial is composed into on the CPU;
// the others are pictures loaded from files and blank textures that text is
// drawn into. Pixels are 32-bit words, blue in the low byte, then green, red
// and a top byte; rows lie `pitch` bytes apart, which may be more than
// 4 × width, so rows are always addressed through the pitch.
//
// Locking hands out a texture's pixels. Between operations no entry is
// locked. The pixel operations lock what they touch that is not locked yet,
// and unlock exactly those on every path out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// What a lock hands out: bytes from one row to the next, and the first pixel.
struct LockedPixels {
  std::int32_t rowBytes = 0;
  void* pixels = nullptr;
};

// A texture's pixels, held by the CPU: rows of 32-bit words, `pitch` bytes
// apart.
struct PixelBuffer {
  std::unique_ptr<std::uint32_t[]> words;
  std::int32_t pitch = 0;
};

struct TextureEntry {
  PixelBuffer texture;
  std::unique_ptr<LockedPixels> lock;  // present while the entry is locked
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Row `row` of a locked texture.
inline std::uint32_t* PixelRow(const LockedPixels& lock, std::int32_t row) {
  return reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(lock.pixels) +
                                          static_cast<std::ptrdiff_t>(row) * lock.rowBytes);
}

class TextureTable {
 public:
  // Largest width or height of a texture, as graphics devices have one.
  static constexpr std::int32_t kMaxTextureSize = 16384;

  TextureTable();
  ~TextureTable();
  TextureTable(const TextureTable&) = delete;
  TextureTable& operator=(const TextureTable&) = delete;

  int Count() const { return m_textureCount; }
  // The entry at `index`, or null when there is none. Keep indexes, not
  // these pointers: the table moves its entries on every addition.
  const TextureEntry* Entry(int index) const;

  // Appends a texture of width × height pixels, all 0 (black, top byte 0),
  // and returns its index; -1 (table unchanged) when a size is not within
  // 1..kMaxTextureSize or memory runs out.
  int CreateBlankTexture(std::int32_t width, std::int32_t height);
  // Appends the JPEG picture at `path` (a file name as bytes) at its own
  // size and returns its index; -1 (table unchanged) when the file is
  // missing, not a regular file, cannot be decoded, or declares a side over
  // platform::JpegFile::kMaxSide (refused before any pixel is allocated).
  int LoadTexture(const std::string& path);
  // Releases every entry, then creates the fresh canvas of the given size as
  // entry 0. False when the canvas could not be created (the table is then
  // empty).
  bool ResetTextures(std::int32_t canvasWidth, std::int32_t canvasHeight);
  // Releases every entry, locked or not; the table is empty.
  void ReleaseTextures();

  // False when there is no such entry, it is locked already, or the lock
  // fails. Locking keeps the pixels.
  bool LockTexture(int index);
  // Does nothing to an entry that is not locked.
  void UnlockTexture(int index);

  // Sets every canvas pixel to 0.
  void ClearCanvas();
  // Copies entry `index` whole into the canvas with its top-left pixel at
  // canvas position (x, y), all 32 bits of each pixel as they are. What falls
  // outside the canvas, on any of its four sides, is cut off. The canvas is
  // never copied onto itself.
  void CopyToCanvas(int index, std::int32_t x, std::int32_t y);

  // Called whenever the canvas is unlocked, and when a fresh canvas is
  // created: the canvas's pixels may have changed, and it is not locked.
  // The display window uploads the canvas here, so that showing it later
  // costs only the draw.
  using CanvasHandler = std::function<void(const TextureEntry& canvas)>;
  void SetCanvasChangedHandler(CanvasHandler handler) { m_onCanvasChanged = std::move(handler); }

 private:
  // The seams of display/texture_seams.h: wider rows, and a lock that fails.
  friend void SetTexturePitchPadding(TextureTable& table, std::int32_t bytes);
  friend void SetFailingTextureLock(TextureTable& table, int index);

  int Append(PixelBuffer texture, std::int32_t width, std::int32_t height);
  bool AllocatePixels(std::int32_t width, std::int32_t height, PixelBuffer& texture) const;

  int m_textureCount = 0;
  std::unique_ptr<TextureEntry[]> m_textures;
  CanvasHandler m_onCanvasChanged;
  std::int32_t m_pitchPaddingWords = 0;
  int m_failingLock = -1;
};

// An entry's pixels for the length of one operation: locks the entry unless
// it is locked already, and unlocks it at the end only if it locked it.
class ScopedTextureLock {
 public:
  ScopedTextureLock(TextureTable& table, int index);
  ~ScopedTextureLock();
  ScopedTextureLock(const ScopedTextureLock&) = delete;
  ScopedTextureLock& operator=(const ScopedTextureLock&) = delete;

  // The entry, locked, or null when it does not exist or cannot be locked.
  const TextureEntry* Entry() const { return m_entry; }

 private:
  TextureTable& m_table;
  int m_index;
  bool m_lockedHere = false;
  const TextureEntry* m_entry = nullptr;
};
