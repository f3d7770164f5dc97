// The random draws behind the report's resampled figures (the permutation
// split-half and each experiment's bootstrap interval), made so that a
// report is the same bit for bit wherever it is run again with the same
// `--splits` and `--seed`.
//
// The generator is SplitMix64, seeded with the seed as its state: each
// step adds 0x9E3779B97F4A7C15 to the state and mixes it (below). Each of
// its 64-bit outputs gives two 32-bit words, the high half first. A whole
// number below n is the high word of a 32-bit word times n (Lemire's
// method), rejecting the few low words below 2^32 mod n that would favour
// some numbers: every number below n equally likely. A shuffle is
// Fisher-Yates from the first position up: position i is swapped with one
// drawn from i to the end.
#pragma once

#include <cstdint>
#include <vector>

namespace report {

// How many draws the resampled figures take, and from which seed.
struct Resampling {
  int splits = 5000;
  std::uint32_t seed = 1;
};

class SeededDraws {
 public:
  explicit SeededDraws(std::uint64_t seed) : m_state(seed) {}

  // A whole number from 0 to n - 1, each equally likely; n > 0.
  std::uint32_t Below(std::uint32_t n) {
    std::uint64_t product = static_cast<std::uint64_t>(Word()) * n;
    if (static_cast<std::uint32_t>(product) < n) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
      while (static_cast<std::uint32_t>(product) < threshold) product = static_cast<std::uint64_t>(Word()) * n;
    }
    return static_cast<std::uint32_t>(product >> 32);
  }

  // Puts the first `count` positions of `values` in an order drawn at random
  // from all of them: the first `count` steps of a Fisher-Yates shuffle.
  // With count = values.size(), the whole is shuffled.
  void ShuffleFirst(std::vector<double>& values, std::size_t count) {
    const std::size_t n = values.size();
    for (std::size_t i = 0; i < count && i + 1 < n; ++i) {
      const std::size_t j = i + Below(static_cast<std::uint32_t>(n - i));
      std::swap(values[i], values[j]);
    }
  }

 private:
  // SplitMix64's next output.
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // The next 32-bit word: an output's high half, then its low half.
  std::uint32_t Word() {
    if (m_lowHalfLeft) {
      m_lowHalfLeft = false;
      return static_cast<std::uint32_t>(m_output);
    }
    m_output = Next();
    m_lowHalfLeft = true;
    return static_cast<std::uint32_t>(m_output >> 32);
  }

  std::uint64_t m_state;
  std::uint64_t m_output = 0;
  bool m_lowHalfLeft = false;
};

// The median and the 2.5th and 97.5th percentiles of resampled figures.
// The p-th quantile lies at (n - 1) p in the sorted values, interpolated
// between its two neighbours (the definition R's quantile() uses by
// default). NaN for no values.
struct PercentileInterval {
  double median, low, high;
};
PercentileInterval PercentilesOf(std::vector<double> values);

}  // namespace report
