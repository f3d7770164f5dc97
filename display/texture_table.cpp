/*
 * Keeps a growable array of CPU pixel buffers in which index 0 is the canvas, and clears or
 * composes that canvas in memory. A new texture is filled completely before Append takes it in, so
 * a failed step adds no entry. Clearing and copying reach the pixels through ScopedTextureLock,
 * and the unlock of entry 0 is what runs the canvas handler. Pointers to entries last only until
 * the next addition or release.
 */
#include "display/texture_table.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "display/texture_seams.h"
#include "platform/jpeg_decoder.h"

TextureTable::TextureTable() = default;

TextureTable::~TextureTable() { ReleaseTextures(); }

const TextureEntry* TextureTable::Entry(int index) const {
  if (index < 0 || index >= m_textureCount) return nullptr;
  return &m_textures[index];
}

void SetTexturePitchPadding(TextureTable& table, std::int32_t bytes) {
  // Rounds up to whole words: 5 bytes become (5 + 3) / 4 = 2 words. The upper bound keeps a row
  // within 32768 words, so its pitch of 131072 bytes fits in 32 bits.
  table.m_pitchPaddingWords = std::clamp<std::int32_t>((bytes + 3) / 4, 0, TextureTable::kMaxTextureSize);
}

void SetFailingTextureLock(TextureTable& table, int index) { table.m_failingLock = index; }

// New pixels are all 0: a blank texture shows black wherever nothing is
// written into it (the box that replaces a picture at probe onset).
bool TextureTable::AllocatePixels(std::int32_t width, std::int32_t height, PixelBuffer& texture) const {
  if (width < 1 || width > kMaxTextureSize || height < 1 || height > kMaxTextureSize) return false;
  const std::int32_t rowWords = width + m_pitchPaddingWords;
  // The closing () is what zeroes the words, and nothrow turns a lack of memory into the null that
  // the return value reports.
  texture.words.reset(new (std::nothrow)
                          std::uint32_t[static_cast<std::size_t>(rowWords) * static_cast<std::size_t>(height)]());
  texture.pitch = rowWords * 4;
  return texture.words != nullptr;
}

// One allocation and a move of the whole table per addition; a trial's table
// holds six entries.
int TextureTable::Append(PixelBuffer texture, std::int32_t width, std::int32_t height) {
  if (m_textureCount == INT_MAX) return -1;
  // The old array stays in place until the new one is complete, so a failure here leaves the table
  // as it was and frees the passed texture.
  std::unique_ptr<TextureEntry[]> grown(new (std::nothrow) TextureEntry[m_textureCount + 1]);
  if (grown == nullptr) return -1;
  // Moving an entry hands over its heap blocks without copying them, so pixel addresses stay the
  // same and a locked entry stays locked.
  for (int i = 0; i < m_textureCount; ++i) grown[i] = std::move(m_textures[i]);
  TextureEntry& added = grown[m_textureCount];
  added.texture = std::move(texture);
  added.width = width;
  added.height = height;
  m_textures = std::move(grown);
  const int index = m_textureCount++;
  // A new canvas has not been through an unlock, so its handler call comes from here, after the
  // array and the count are up to date.
  if (index == 0 && m_onCanvasChanged) m_onCanvasChanged(m_textures[0]);
  return index;
}

int TextureTable::CreateBlankTexture(std::int32_t width, std::int32_t height) {
  PixelBuffer texture;
  if (!AllocatePixels(width, height, texture)) return -1;
  return Append(std::move(texture), width, height);
}

int TextureTable::LoadTexture(const std::string& path) {
  platform::JpegFile picture;
  if (picture.Open(path) != platform::JpegOpenResult::Opened) return -1;
  PixelBuffer texture;
  if (!AllocatePixels(picture.Width(), picture.Height(), texture)) return -1;
  // Decoding goes into a local buffer, so a picture that fails partway is freed without becoming
  // an entry.
  if (!picture.DecodeInto(texture.words.get(), texture.pitch)) return -1;
  return Append(std::move(texture), picture.Width(), picture.Height());
}

void TextureTable::ReleaseTextures() {
  m_textures.reset();  // locked entries go with their lock records
  m_textureCount = 0;
}

bool TextureTable::ResetTextures(std::int32_t canvasWidth, std::int32_t canvasHeight) {
  ReleaseTextures();
  // The table was just emptied, so the new texture gets index 0 and Append reports it as the
  // canvas.
  return CreateBlankTexture(canvasWidth, canvasHeight) != -1;
}

bool TextureTable::LockTexture(int index) {
  if (index < 0 || index >= m_textureCount || index == m_failingLock) return false;
  TextureEntry& entry = m_textures[index];
  // Locks are not counted: a second one is refused, which is why ScopedTextureLock looks at the
  // record before it locks.
  if (entry.lock != nullptr) return false;
  entry.lock.reset(new (std::nothrow) LockedPixels{entry.texture.pitch, entry.texture.words.get()});
  return entry.lock != nullptr;
}

void TextureTable::UnlockTexture(int index) {
  if (index < 0 || index >= m_textureCount || m_textures[index].lock == nullptr) return;
  m_textures[index].lock.reset();
  if (index == 0 && m_onCanvasChanged) m_onCanvasChanged(m_textures[0]);
}

void TextureTable::ClearCanvas() {
  ScopedTextureLock canvas(*this, 0);
  const TextureEntry* target = canvas.Entry();
  if (target == nullptr) return;
  // A canvas 100 pixels wide has 400 bytes of pixels per row; with two padding words its pitch is
  // 408 and the rows are cleared singly.
  const std::size_t rowBytes = static_cast<std::size_t>(target->width) * 4;
  // Rows without padding between them are one block: one call clears them
  // all, instead of one per row.
  if (target->lock->rowBytes == static_cast<std::int32_t>(rowBytes)) {
    std::memset(target->lock->pixels, 0, rowBytes * static_cast<std::size_t>(target->height));
    return;
  }
  for (std::int32_t row = 0; row < target->height; ++row) std::memset(PixelRow(*target->lock, row), 0, rowBytes);
}

void TextureTable::CopyToCanvas(int index, std::int32_t x, std::int32_t y) {
  // Source and destination would be the same buffer, and memcpy does not allow overlapping ranges.
  if (index == 0) return;
  ScopedTextureLock canvas(*this, 0);
  if (canvas.Entry() == nullptr) return;
  // Declared after the canvas guard and so destroyed before it: a source locked here is unlocked
  // again when the canvas handler runs.
  ScopedTextureLock source(*this, index);
  if (source.Entry() == nullptr) return;
  const TextureEntry& to = *canvas.Entry();
  const TextureEntry& from = *source.Entry();

  // The part of the canvas that the entry covers, in 64 bits so that no
  // position overflows.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + from.width, to.width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + from.height, to.height);
  // Without this test an entry wholly outside would give a negative width, which turns into a huge
  // size_t.
  if (left >= right || top >= bottom) return;

  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * 4;
  for (std::int64_t row = top; row < bottom; ++row) {
    // With x = -30 and an entry 100 wide on a wider canvas, left is 0 and right is 70, so 70
    // pixels are read from source column 30 on.
    const std::uint32_t* in = PixelRow(*from.lock, static_cast<std::int32_t>(row - y)) + (left - x);
    std::memcpy(PixelRow(*to.lock, static_cast<std::int32_t>(row)) + left, in, rowBytes);
  }
}

ScopedTextureLock::ScopedTextureLock(TextureTable& table, int index) : m_table(table), m_index(index) {
  const TextureEntry* entry = table.Entry(index);
  if (entry == nullptr) return;
  if (entry->lock == nullptr) {
    if (!table.LockTexture(index)) return;
    // Set only after a lock made here; an entry the caller had locked stays locked when the guard
    // ends.
    m_lockedHere = true;
  }
  m_entry = table.Entry(index);
}

ScopedTextureLock::~ScopedTextureLock() {
  if (m_lockedHere) m_table.UnlockTexture(m_index);
}
