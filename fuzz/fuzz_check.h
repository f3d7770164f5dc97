// What a fuzz target does when a property it checks does not hold: it says
// which, and aborts, so that libFuzzer keeps the input as a crash and a
// replay of that input fails.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void FuzzRequire(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}
