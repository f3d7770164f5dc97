/*
 * Gives the current time, or a fixed one that a test has set, and splits a time into local date
 * and clock fields.
 */
#include "platform/calendar.h"

#include "platform/time/calendar_seams.h"

namespace platform {
namespace {
std::optional<std::time_t> g_fixedTime;  // GUI thread only, like its callers
}

std::time_t CurrentCalendarTime() {
  if (g_fixedTime) return *g_fixedTime;
  return std::time(nullptr);
}

std::optional<std::tm> LocalTime(std::time_t time) {
  std::tm local{};
  // Fills our own struct; a year too large for it gives nullopt.
  if (localtime_r(&time, &local) == nullptr) return std::nullopt;
  return local;
}

namespace testing {
void FixCalendarTime(std::optional<std::time_t> time) { g_fixedTime = time; }
}  // namespace testing

}  // namespace platform
