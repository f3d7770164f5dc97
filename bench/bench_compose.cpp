// Composing the probe screen on the CPU, as a trial does between picture and
// probe onset: clear the canvas, copy the two pictures and the two boxes
// (400 x 300 each) to their places, with the canvas locked once around it
// all. Against it, the least that the same bytes could cost: one memset of
// the whole canvas and one memcpy of each of the four entries' pixels.
// Target: compose ≤ 1.3 × the plain copies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "display/texture_table.h"

namespace {

constexpr std::int32_t kCanvasWidth = 1280;
constexpr std::int32_t kCanvasHeight = 1024;
constexpr std::int32_t kPictureWidth = 400;
constexpr std::int32_t kPictureHeight = 300;
// The pictures' places on the canvas, as trial preparation lays them out.
constexpr std::int32_t kLeftX = 0;
constexpr std::int32_t kRightX = 1279 - kPictureWidth;
constexpr std::int32_t kTop = (kCanvasHeight - kPictureHeight) / 2;

void FillEntry(TextureTable& table, int index, std::uint32_t value) {
  ScopedTextureLock lock(table, index);
  const TextureEntry& entry = *lock.Entry();
  for (std::int32_t y = 0; y < entry.height; ++y) {
    std::uint32_t* row = PixelRow(*entry.lock, y);
    for (std::int32_t x = 0; x < entry.width; ++x) row[x] = value + static_cast<std::uint32_t>(x);
  }
}

void BM_ComposeProbeScreen(benchmark::State& state) {
  TextureTable table;
  table.ResetTextures(kCanvasWidth, kCanvasHeight);
  int entries[4];
  for (int& index : entries) {
    index = table.CreateBlankTexture(kPictureWidth, kPictureHeight);
    FillEntry(table, index, 0xFF000000u + static_cast<std::uint32_t>(index) * 0x10000u);
  }
  for (auto _ : state) {
    ScopedTextureLock canvas(table, 0);
    table.ClearCanvas();
    table.CopyToCanvas(entries[0], kLeftX, kTop);  // the pictures
    table.CopyToCanvas(entries[1], kRightX, kTop);
    table.CopyToCanvas(entries[2], kLeftX, kTop);  // the boxes over them
    table.CopyToCanvas(entries[3], kRightX, kTop);
    benchmark::DoNotOptimize(canvas.Entry()->lock->pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          (std::int64_t{kCanvasWidth} * kCanvasHeight + 4 * kPictureWidth * kPictureHeight) * 4);
}
BENCHMARK(BM_ComposeProbeScreen);

void BM_PlainMemsetAndMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(kCanvasWidth) * kCanvasHeight);
  const std::size_t pictureWords = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;
  std::vector<std::vector<std::uint32_t>> sources(4, std::vector<std::uint32_t>(pictureWords, 0xFF112233u));
  const std::size_t offsets[4] = {std::size_t{kTop} * kCanvasWidth + kLeftX, std::size_t{kTop} * kCanvasWidth + kRightX,
                                  std::size_t{kTop} * kCanvasWidth + kLeftX,
                                  std::size_t{kTop} * kCanvasWidth + kRightX};
  for (auto _ : state) {
    std::memset(canvas.data(), 0, canvas.size() * 4);
    for (int i = 0; i < 4; ++i) std::memcpy(canvas.data() + offsets[i], sources[i].data(), pictureWords * 4);
    benchmark::DoNotOptimize(canvas.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() *
                          (std::int64_t{kCanvasWidth} * kCanvasHeight + 4 * kPictureWidth * kPictureHeight) * 4);
}
BENCHMARK(BM_PlainMemsetAndMemcpy);

}  // namespace

BENCHMARK_MAIN();
