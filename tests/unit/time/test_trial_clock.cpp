// The millisecond clock. It runs with a shortened millisecond and every wait
// is for a condition with a generous time-out, so that nothing here depends
// on how busy the machine is; a count is compared with the time only between
// readings of the clock taken before and after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "hooks.h"
#include "platform/monotonic_clock.h"
#include "time/trial_clock.h"

namespace {

using namespace std::chrono_literals;
using platform::MonotonicNs;

constexpr std::chrono::nanoseconds kTestPeriod = 200us;

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = 10s) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class TrialClockTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClockMillisecondForTesting(kTestPeriod); }
  void TearDown() override { SetClockMillisecondForTesting(1ms); }

  // Counts a few milliseconds and stops; false if the count never got there.
  bool CountAFewThenStop() {
    clock.Start();
    const bool counted = WaitUntil([this] { return clock.Ticks() >= 5; });
    clock.Stop();
    return counted;
  }

  TrialClock clock;
};

TEST_F(TrialClockTest, StartTwiceGoesOnCounting) {
  clock.Start();
  ASSERT_TRUE(WaitUntil([this] { return clock.Ticks() >= 5; }));
  const std::int32_t ticksBeforeSecondStart = clock.Ticks();
  const int startsBefore = ClockStartsForTesting();

  clock.Start();

  EXPECT_GE(clock.Ticks(), ticksBeforeSecondStart) << "the count started again";
  EXPECT_EQ(ClockStartsForTesting(), startsBefore) << "a running clock was started again";
}

TEST_F(TrialClockTest, StopKeepsTheCountUntilReset) {
  ASSERT_TRUE(CountAFewThenStop());
  const std::int32_t stoppedAt = clock.Ticks();
  std::this_thread::sleep_for(50 * kTestPeriod);

  EXPECT_EQ(clock.Ticks(), stoppedAt) << "the count moved after Stop";
  EXPECT_EQ(clock.MonotonicNsAt(0), -1) << "a stopped clock has no moment";
  clock.Stop();
  EXPECT_EQ(clock.Ticks(), stoppedAt) << "a second Stop changed the count";
  clock.Reset();
  EXPECT_EQ(clock.Ticks(), 0);
}

// How many whole test milliseconds lie between two moments.
std::int64_t TestMsBetween(std::int64_t fromNs, std::int64_t toNs) { return (toNs - fromNs) / kTestPeriod.count(); }

TEST_F(TrialClockTest, StartGoesOnFromTheCountKeptAtStop) {
  ASSERT_TRUE(CountAFewThenStop());
  const std::int32_t stoppedAt = clock.Ticks();
  std::this_thread::sleep_for(50 * kTestPeriod);

  const std::int64_t beforeStart = MonotonicNs();
  clock.Start();
  const std::int32_t ticks = clock.Ticks();
  const std::int64_t afterRead = MonotonicNs();

  EXPECT_GE(ticks, stoppedAt) << "the count started again";
  EXPECT_LE(ticks, stoppedAt + TestMsBetween(beforeStart, afterRead)) << "the stopped time was counted";
}

// The count is the time since the reset.
TEST_F(TrialClockTest, TicksAreTheElapsedMillisecondsSinceTheReset) {
  clock.Start();
  const std::int64_t beforeReset = MonotonicNs();
  clock.Reset();
  const std::int64_t afterReset = MonotonicNs();
  std::this_thread::sleep_for(100 * kTestPeriod);
  const std::int64_t beforeRead = MonotonicNs();
  const std::int32_t ticks = clock.Ticks();
  const std::int64_t afterRead = MonotonicNs();

  EXPECT_GE(ticks, 100);
  EXPECT_GE(ticks, TestMsBetween(afterReset, beforeRead)) << "the count lags behind the time since the reset";
  EXPECT_LE(ticks, TestMsBetween(beforeReset, afterRead)) << "the count runs ahead of the time since the reset";
}

}  // namespace
