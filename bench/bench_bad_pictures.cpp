// Refusing a decompression bomb: a picture file of a few hundred bytes whose
// header declares 16384 × 16384 pixels. The loader a trial uses refuses it
// from the header, before allocating anything. Target: under 100 µs a
// picture (decoding it took 55 s and 1 GB).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/texture_table.h"
#include "platform/jpeg_encoder.h"
#include "tests/unit/temp_dir.h"

namespace {

constexpr int kDeclaredSide = 16384;

std::string g_bomb;

// A 16 × 16 picture whose baseline frame header is made to declare
// kDeclaredSide on both sides.
bool WriteBomb(const std::string& path) {
  const std::vector<std::uint32_t> pixels(16 * 16, 0xFF808080u);
  if (!platform::WriteJpegFile(path, pixels.data(), 16, 16, 16 * 4, 90)) return false;
  std::string jpeg{std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf()), {}};
  std::size_t at = 2;  // the segments after the start marker, up to the frame header
  while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xC0)
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
  if (at + 9 >= jpeg.size()) return false;
  for (std::size_t field : {at + 5, at + 7}) {  // height, then width
    jpeg[field] = static_cast<char>(kDeclaredSide >> 8);
    jpeg[field + 1] = static_cast<char>(kDeclaredSide & 0xFF);
  }
  return static_cast<bool>(std::ofstream(path, std::ios::binary) << jpeg);
}

void BM_RefuseDeclaredGiant(benchmark::State& state) {
  TextureTable table;
  for (auto _ : state) {
    if (table.LoadTexture(g_bomb) != -1) state.SkipWithError("the bomb was loaded");
  }
}
BENCHMARK(BM_RefuseDeclaredGiant)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::filesystem::path folder = MakeTempFolder(std::filesystem::temp_directory_path(), "brenzil-bench-");
  g_bomb = (folder / "bomb.jpg").string();
  const bool written = WriteBomb(g_bomb);
  if (written) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(folder);
  return written ? 0 : 1;
}
