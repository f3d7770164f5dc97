// One entry per trial of the current experiment, in presentation order: as
// many as its design has. A new table holds the built-in design's 80 default
// entries, the state before the first set-up.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr int kTrialCount = 80;  // the built-in catalogue's trials

template <typename Entry>
class ExperimentTable {
 public:
  ExperimentTable() : m_entries(kTrialCount) {}
  explicit ExperimentTable(std::size_t count) : m_entries(count) {}

  Entry& operator[](std::size_t index) { return m_entries[index]; }
  const Entry& operator[](std::size_t index) const { return m_entries[index]; }
  std::size_t size() const { return m_entries.size(); }
  auto begin() { return m_entries.begin(); }
  auto end() { return m_entries.end(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::vector<Entry> m_entries;
};
