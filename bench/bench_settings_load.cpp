// Start-up's load of a settings file of 100 000 lines, from the disk and
// from bytes already in memory. Target: well under 1 s (it took about 30 s
// when every line looked its key up among all entries before it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/settings_store.h"
#include "tests/unit/temp_dir.h"

namespace {

constexpr int kLines = 100000;

std::string ManyLines() {
  std::string file;
  for (int i = 0; i < kLines; ++i) file += "key" + std::to_string(i) + " = value " + std::to_string(i) + "\r\n";
  return file;
}

void BM_SettingsLoadFromDisk(benchmark::State& state) {
  const TempWorkingDir folder(std::filesystem::temp_directory_path(), "brenzil-bench-settings-");
  std::ofstream("Vorlith.ini", std::ios::binary) << ManyLines();
  for (auto _ : state) {
    SettingsStore store;
    store.Load("Vorlith");
    benchmark::DoNotOptimize(store.m_count);
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_SettingsLoadFromDisk)->Unit(benchmark::kMillisecond);

void BM_SettingsLoadBytes(benchmark::State& state) {
  const std::string file = ManyLines();
  for (auto _ : state) {
    SettingsStore store;
    store.LoadBytes(file);
    benchmark::DoNotOptimize(store.m_count);
  }
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_SettingsLoadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
