// The work of preparing one trial, before its first screen: two 400 x 300
// JPEG pictures loaded from files into the texture table, three blank
// textures (the 100 x 100 fixation square and two 400 x 300 boxes), "＋" and
// "＊" drawn into them. Against it: two bare TurboJPEG decodes of the same
// pictures, already in memory, into buffers already there, plus zero fills of
// the blank textures' pixels. Target: prepare ≤ 1.5 × the bare work.
//
// BM_DrawSymbols and BM_LoadPicture take the preparation apart, to show
// where the time goes.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <cstdlib>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/text_texture.h"
#include "display/texture_table.h"
#include "platform/jpeg_encoder.h"
#include "platform/text_raster.h"
#include "tests/unit/temp_dir.h"

namespace {

// The size of the bench's pictures and of both boxes. WritePicture, the loads and the bare decodes
// must agree on it, since the decode buffers are sized from it and not from the files.
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
constexpr int kFixationSize = 100;
constexpr platform::TextLayout kCentred = platform::text::Centred | platform::text::Middle | platform::text::SingleLine;
// Each symbol is one character but several bytes, hence a char array and not a single char.
constexpr char kCross[] = "＋";
constexpr char kStar[] = "＊";

// Set by main before the benchmarks run; the benchmark functions only read them.
std::filesystem::path g_folder;
std::string g_pictures[2];

// A picture with detail everywhere, as a photograph has, so that decoding is
// not made cheap by flat colour.
bool WritePicture(const std::string& path, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
  std::uint32_t state = seed;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      // A linear congruential step, wrapping modulo 2^32, so a seed gives the same picture in
      // every run. The noise is taken from bits 16 to 20 because the low bits of such a generator
      // repeat quickly. Seed 1 gives 2745024, whose noise is 41 & 31 = 9; the first pixel is then
      // 0x00090909.
      state = state * 214013u + 2531011u;
      const std::uint32_t noise = (state >> 16) & 0x1F;
      // Red rises from left to right, green from top to bottom, blue along the diagonal. The masks
      // keep a sum over 255 from spilling into the next channel: at x = 399, 254 + 31 = 285 wraps
      // to 29.
      pixels[static_cast<std::size_t>(y) * kPictureWidth + x] = ((x * 255 / kPictureWidth + noise) & 0xFF) << 16 |
                                                                ((y * 255 / kPictureHeight + noise) & 0xFF) << 8 |
                                                                ((x + y + noise) & 0xFF);
    }
  }
  return platform::WriteJpegFile(path, pixels.data(), kPictureWidth, kPictureHeight, kPictureWidth * 4, 90);
}

// Returns the bytes unchanged, or an empty string when the file cannot be opened, which the decode
// then reports as an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_PrepareTrial(benchmark::State& state) {
  TextureTable table;
  const platform::TextStyle style;
  for (auto _ : state) {
    // The reset is kept out of the measured time; the five entries below are made anew in every
    // pass.
    state.PauseTiming();
    table.ResetTextures(1280, 1024);
    state.ResumeTiming();
    const int left = table.LoadTexture(g_pictures[0]);
    const int right = table.LoadTexture(g_pictures[1]);
    const int fixation = table.CreateBlankTexture(kFixationSize, kFixationSize);
    const int probeBox = table.CreateBlankTexture(kPictureWidth, kPictureHeight);
    // The second box: nothing is drawn into it, so its index is not kept, but making it belongs to
    // the measured work.
    table.CreateBlankTexture(kPictureWidth, kPictureHeight);
    DrawTextToTexture(table, fixation, kCross, nullptr, kCentred, style);
    DrawTextToTexture(table, probeBox, kStar, nullptr, kCentred, style);
    // Checked after the drawing; SkipWithError does not leave the function, it ends the loop
    // before the next pass.
    if (left == -1 || right == -1) state.SkipWithError("a picture did not load");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PrepareTrial)->Unit(benchmark::kMicrosecond);

void BM_BareDecodesAndFills(benchmark::State& state) {
  const std::string jpegs[2] = {ReadFile(g_pictures[0]), ReadFile(g_pictures[1])};
  const std::size_t pictureWords = static_cast<std::size_t>(kPictureWidth) * kPictureHeight;
  // Allocated once, 480,000 bytes each, so that the loop pays for no allocation.
  std::vector<std::uint32_t> pictures[2] = {std::vector<std::uint32_t>(pictureWords),
                                            std::vector<std::uint32_t>(pictureWords)};
  std::vector<std::uint32_t> fixation(static_cast<std::size_t>(kFixationSize) * kFixationSize);
  std::vector<std::uint32_t> boxes[2] = {std::vector<std::uint32_t>(pictureWords),
                                         std::vector<std::uint32_t>(pictureWords)};
  tjhandle decoder = tjInitDecompress();
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      const auto* data = reinterpret_cast<const unsigned char*>(jpegs[i].data());
      // BGRX puts blue first in memory, which a little-endian machine reads as 0x00RRGGBB, the
      // layout WritePicture composes. Rows are 1600 bytes apart, without padding.
      if (tjDecompress2(decoder, data, jpegs[i].size(), reinterpret_cast<unsigned char*>(pictures[i].data()),
                        kPictureWidth, kPictureWidth * 4, kPictureHeight, TJPF_BGRX, 0) != 0)
        state.SkipWithError("a picture did not decode");
    }
    std::memset(fixation.data(), 0, fixation.size() * 4);
    for (auto& box : boxes) std::memset(box.data(), 0, box.size() * 4);
    benchmark::DoNotOptimize(pictures[0].data());
    benchmark::ClobberMemory();
  }
  tjDestroy(decoder);
}
BENCHMARK(BM_BareDecodesAndFills)->Unit(benchmark::kMicrosecond);

// Loads one picture, so the two loads in BM_PrepareTrial should cost about twice this.
void BM_LoadPicture(benchmark::State& state) {
  TextureTable table;
  for (auto _ : state) {
    state.PauseTiming();
    table.ResetTextures(1280, 1024);
    state.ResumeTiming();
    benchmark::DoNotOptimize(table.LoadTexture(g_pictures[0]));
  }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMicrosecond);

void BM_DrawSymbols(benchmark::State& state) {
  TextureTable table;
  table.ResetTextures(1280, 1024);
  // Made once before the loop, so only drawing is timed; later passes draw into the same two
  // entries.
  const int fixation = table.CreateBlankTexture(kFixationSize, kFixationSize);
  const int probeBox = table.CreateBlankTexture(kPictureWidth, kPictureHeight);
  const platform::TextStyle style;
  for (auto _ : state) {
    DrawTextToTexture(table, fixation, kCross, nullptr, kCentred, style);
    DrawTextToTexture(table, probeBox, kStar, nullptr, kCentred, style);
  }
}
BENCHMARK(BM_DrawSymbols)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Made before any text is drawn and kept until main returns, so it outlives the benchmarks.
  platform::HeadlessTextContext text(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_folder = MakeTempFolder(std::filesystem::temp_directory_path(), "brenzil-bench-");
  for (int i = 0; i < 2; ++i) {
    g_pictures[i] = (g_folder / ("picture" + std::to_string(i) + ".jpg")).string();
    // Seeds 1 and 2 make the noise differ: it starts at 9 in the first picture and at 13 in the
    // second.
    if (!WritePicture(g_pictures[i], 1u + static_cast<std::uint32_t>(i))) return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Only after the run, because the benchmarks open the pictures while they run.
  std::filesystem::remove_all(g_folder);
  return 0;
}
