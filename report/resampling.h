// The random draws behind the report's resampled figures (the permutation
// split-half and each experiment's bootstrap interval), made so that a
// report is the same bit for bit wherever it is run again with the same
// `--splits` and `--seed`.
//
// The generator is the 32-bit Mersenne Twister (MT19937, seeded with the
// seed as its single 32-bit word: the stream of any MT19937 library with
// that seed). A whole number below n is drawn from its 32-bit outputs by
// multiplying by n and keeping the high word, rejecting the few low words
// that would favour some numbers: every number below n equally likely.
// A shuffle is Fisher-Yates from the last position down.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace report {

// How many draws the resampled figures take, and from which seed.
struct Resampling {
  int splits = 5000;
  std::uint32_t seed = 1;
};

class SeededDraws {
 public:
  explicit SeededDraws(std::uint32_t seed) : m_generator(seed) {}

  // A whole number from 0 to n - 1, each equally likely; n > 0.
  std::uint32_t Below(std::uint32_t n) {
    std::uint64_t product = static_cast<std::uint64_t>(m_generator()) * n;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < n) {
      const std::uint32_t threshold = static_cast<std::uint32_t>(-n) % n;
      while (low < threshold) {
        product = static_cast<std::uint64_t>(m_generator()) * n;
        low = static_cast<std::uint32_t>(product);
      }
    }
    return static_cast<std::uint32_t>(product >> 32);
  }

  // The values in an order drawn at random (Fisher-Yates).
  void Shuffle(std::vector<double>& values) {
    for (std::size_t i = values.size(); i > 1; --i) {
      const std::size_t j = Below(static_cast<std::uint32_t>(i));
      std::swap(values[i - 1], values[j]);
    }
  }

 private:
  std::mt19937 m_generator;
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
