// The millisecond clock and the multimedia timer under it. The timer runs with
// a shortened period and every wait is for a condition with a generous
// time-out, so that nothing here depends on how busy the machine is; a count
// is compared with the time only between readings of the clock taken before
// and after it.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/mm_timer.h"
#include "testing/hooks.h"
#include "time/trial_clock.h"

namespace {

using namespace std::chrono_literals;
namespace pt = platform::testing;

// Runs TrialClock and the multimedia timer functions beneath it against real time, with a test
// millisecond of 200 µs. Hooks on the timer's thread write into the global logs, which the tests
// poll through WaitUntil, and expected counts come from steady_clock readings divided by
// kTestPeriod. The timer state behind pt:: is shared by the tests, so both fixtures restore the
// device and the period and check that no event and no resolution request is left over.
constexpr std::chrono::nanoseconds kTestPeriod = 200us;

// Polls about once a millisecond and returns false after the time-out, so a condition that never
// comes true fails the ASSERT_TRUE around it instead of hanging the run.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds timeout = 10s) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Both threads read the same steady clock, so a time recorded in a callback can be compared with
// one taken by the test.
std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// What a hook saw, written on the timer's thread. It can also hold the timer's
// thread inside the hook until the test lets it go.
struct HookLog {
  // At one call per 200 µs the log is full after about 51 ms. Record then drops further entries
  // and Size() stays at 256, so a wait for more than that would time out.
  static constexpr int kCapacity = 256;
  std::array<std::int32_t, kCapacity> ticks{};
  std::array<std::thread::id, kCapacity> threads{};
  std::array<std::int64_t, kCapacity> timesNs{};
  std::atomic<int> size{0};  // published with release after the entry is written
  std::atomic<bool> holdNext{false};
  std::atomic<bool> held{false};
  std::atomic<bool> released{false};

  // The fields are reset one by one, so this may run only while no timer event does; SetUp calls
  // it before any Start. Old entries stay in the arrays, hidden by size 0.
  void Clear() {
    size.store(0);
    holdNext.store(false);
    held.store(false);
    released.store(false);
  }
  void Record(std::int32_t n) {
    // While the clock runs, only the timer's thread changes size, so it can read its own value
    // relaxed. The release store below pairs with the acquire in Size(): a reader that sees i + 1
    // also sees entry i.
    const int i = size.load(std::memory_order_relaxed);
    if (i < kCapacity) {
      ticks[i] = n;
      threads[i] = std::this_thread::get_id();
      timesNs[i] = MonotonicNs();
      size.store(i + 1, std::memory_order_release);
    }
    // The exchange uses up the request, so one request holds one call. The entry is written first,
    // so the held call is already part of Size() when held turns true.
    if (holdNext.exchange(false)) {
      held.store(true);
      // Returns at once if released is already true, so a Release that comes before the wait is
      // not lost.
      released.wait(false);
    }
  }
  int Size() const { return size.load(std::memory_order_acquire); }
  // released stays true until Clear, so a second hold within the same test would not block.
  void Release() {
    released.store(true);
    released.notify_all();
  }
};

// A hook receives nothing but the tick count, so it can reach its log only through a global. The
// template argument of RecordingHook picks the entry, which lets a test tell two hooks apart.
std::array<HookLog, 2> logs;

template <int N>
void RecordingHook(std::int32_t ticks) {
  logs[N].Record(ticks);
}

class TrialClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pt::SetTimerPeriodForTesting(kTestPeriod);
    pt::RestoreTimerDeviceForTesting();
    // The responder captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    pt::SetMessageBoxResponder([this](const pt::MessageBoxCall& call) {
      boxes.push_back(call);
      return IDOK;
    });
    for (HookLog& log : logs) log.Clear();
  }
  // The counts are read after Stop, which also ends a clock left running by a test that broke off
  // at an ASSERT. Device and period go back last, for the tests that follow.
  void TearDown() override {
    for (HookLog& log : logs) log.Release();  // a held hook would never let Stop join
    msTimer.Stop();
    EXPECT_EQ(pt::HeldTimerPeriods(), 0) << "the clock kept a timer resolution";
    EXPECT_EQ(pt::LiveTimerEvents(), 0) << "the clock left a timer event running";
    pt::SetMessageBoxResponder({});
    pt::RestoreTimerDeviceForTesting();
    pt::SetTimerPeriodForTesting(1ms);
  }

  TrialClock msTimer;
  std::vector<pt::MessageBoxCall> boxes;
};

TEST_F(TrialClockTest, HookReceivesOneTwoThreeOnTheTimersThread) {
  ASSERT_TRUE(msTimer.Start(RecordingHook<0>));
  ASSERT_TRUE(WaitUntil([] { return logs[0].Size() >= 3; })) << "the hook was not called three times";

  EXPECT_EQ(logs[0].ticks[0], 1);
  EXPECT_EQ(logs[0].ticks[1], 2);
  EXPECT_EQ(logs[0].ticks[2], 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(logs[0].threads[i], std::this_thread::get_id()) << "call " << i << " ran on the test's thread";
    EXPECT_EQ(logs[0].threads[i], logs[0].threads[0]) << "call " << i << " ran on another thread";
  }
}

TEST_F(TrialClockTest, StartTwiceKeepsOneEventReplacesTheHookAndGoesOnCounting) {
  ASSERT_TRUE(msTimer.Start(RecordingHook<0>));
  // Both conditions are needed: Ticks() follows the elapsed time and the log follows the hook
  // calls. The second one also keeps the index Size() - 1 below from being negative.
  ASSERT_TRUE(WaitUntil([this] { return msTimer.Ticks() >= 5 && logs[0].Size() >= 5; }));
  const pt::TimerCallCounts before = pt::TimerCalls();
  const std::int32_t ticksBeforeSecondStart = msTimer.Ticks();
  const std::int32_t eventsBeforeSecondStart = logs[0].ticks[logs[0].Size() - 1];

  ASSERT_TRUE(msTimer.Start(RecordingHook<1>));

  EXPECT_GE(msTimer.Ticks(), ticksBeforeSecondStart) << "the count started again";
  const pt::TimerCallCounts after = pt::TimerCalls();
  EXPECT_EQ(after.beginPeriod, before.beginPeriod) << "a second resolution request";
  // beginPeriod and setEvent are running totals, so equality with the values taken before shows
  // that the second Start went on with the existing event.
  EXPECT_EQ(after.setEvent, before.setEvent) << "a second timer event";
  EXPECT_EQ(pt::LiveTimerEvents(), 1);
  ASSERT_TRUE(WaitUntil([] { return logs[1].Size() >= 1; })) << "the new hook was never called";
  EXPECT_GT(logs[1].ticks[0], eventsBeforeSecondStart) << "the events were counted again from 0";
  // The old hook may finish the call it was in while Start replaced it, but
  // gets no other.
  const int oldHookCalls = logs[0].Size();
  ASSERT_TRUE(WaitUntil([] { return logs[1].Size() >= 10; }));
  EXPECT_LE(logs[0].Size(), oldHookCalls + 1);
}

TEST_F(TrialClockTest, ResetWhileRunningMakesTheNextEventOne) {
  ASSERT_TRUE(msTimer.Start(RecordingHook<0>));
  ASSERT_TRUE(WaitUntil([] { return logs[0].Size() >= 5; }));
  // Hold the timer's thread inside a hook call, so that no event can fall
  // between the reset and the look at the next one.
  logs[0].holdNext.store(true);
  ASSERT_TRUE(WaitUntil([] { return logs[0].held.load(); }));
  // Counts the held call too, so it is the index of the first call after the release. If the sixth
  // call is held, heldAt is 6 and ticks[6] belongs to the seventh.
  const int heldAt = logs[0].Size();

  msTimer.Reset();
  EXPECT_EQ(msTimer.Ticks(), 0);
  logs[0].Release();

  ASSERT_TRUE(WaitUntil([heldAt] { return logs[0].Size() >= heldAt + 2; }));
  EXPECT_EQ(logs[0].ticks[heldAt], 1);
  EXPECT_EQ(logs[0].ticks[heldAt + 1], 2);
}

TEST_F(TrialClockTest, StopKeepsTheCountUntilReset) {
  ASSERT_TRUE(msTimer.Start(RecordingHook<0>));
  ASSERT_TRUE(WaitUntil([this] { return msTimer.Ticks() >= 5; }));

  msTimer.Stop();
  const std::int32_t stoppedAt = msTimer.Ticks();
  const int hookCalls = logs[0].Size();
  // 50 × 200 µs = 10 ms, time for about fifty more events if the timer were still running.
  std::this_thread::sleep_for(50 * kTestPeriod);

  EXPECT_EQ(msTimer.Ticks(), stoppedAt) << "the count moved after Stop";
  EXPECT_EQ(logs[0].Size(), hookCalls) << "the hook was called after Stop";
  EXPECT_EQ(pt::LiveTimerEvents(), 0);
  EXPECT_EQ(pt::HeldTimerPeriods(), 0);
  msTimer.Reset();
  EXPECT_EQ(msTimer.Ticks(), 0);
}

// How many whole test milliseconds lie between two moments.
std::int64_t TestMsBetween(std::int64_t fromNs, std::int64_t toNs) { return (toNs - fromNs) / kTestPeriod.count(); }

TEST_F(TrialClockTest, StartGoesOnFromTheCountKeptAtStop) {
  ASSERT_TRUE(msTimer.Start(nullptr));
  ASSERT_TRUE(WaitUntil([this] { return msTimer.Ticks() >= 5; }));
  msTimer.Stop();
  const std::int32_t stoppedAt = msTimer.Ticks();
  std::this_thread::sleep_for(50 * kTestPeriod);

  // The two readings enclose both Start and Ticks(), so their distance is the longest time the
  // clock can have run. With stoppedAt 5 and 350 µs between them, one whole test millisecond fits
  // and ticks may be 5 or 6; counting the 10 ms of sleep would add about 50.
  const std::int64_t beforeStart = MonotonicNs();
  ASSERT_TRUE(msTimer.Start(nullptr));
  const std::int32_t ticks = msTimer.Ticks();
  const std::int64_t afterRead = MonotonicNs();

  EXPECT_GE(ticks, stoppedAt) << "the count started again";
  EXPECT_LE(ticks, stoppedAt + TestMsBetween(beforeStart, afterRead)) << "the stopped time was counted";
}

// The count is the time since the reset, also while the timer's thread,
// held inside the hook, counts no event.
TEST_F(TrialClockTest, TicksAreTheElapsedMillisecondsWhileTheTimersThreadIsHeld) {
  ASSERT_TRUE(msTimer.Start(RecordingHook<0>));
  logs[0].holdNext.store(true);
  ASSERT_TRUE(WaitUntil([] { return logs[0].held.load(); }));
  // The blocked thread cannot add an entry, so this number must hold until the end of the test.
  // TearDown does the release.
  const int eventsWhenHeld = logs[0].Size();

  // Readings on both sides of the reset and of the look at the count give two bounds. From
  // afterReset to beforeRead is the shortest time that can have passed, from beforeReset to
  // afterRead the longest.
  const std::int64_t beforeReset = MonotonicNs();
  msTimer.Reset();
  const std::int64_t afterReset = MonotonicNs();
  std::this_thread::sleep_for(100 * kTestPeriod);
  const std::int64_t beforeRead = MonotonicNs();
  const std::int32_t ticks = msTimer.Ticks();
  const std::int64_t afterRead = MonotonicNs();

  EXPECT_EQ(logs[0].Size(), eventsWhenHeld) << "the timer's thread was not held";
  // sleep_for waits at least the time asked for, here 20 ms, which is 100 test milliseconds.
  EXPECT_GE(ticks, 100);
  EXPECT_GE(ticks, TestMsBetween(afterReset, beforeRead)) << "the count lags behind the time since the reset";
  EXPECT_LE(ticks, TestMsBetween(beforeReset, afterRead)) << "the count runs ahead of the time since the reset";
}

TEST_F(TrialClockTest, StopWhileStoppedCallsNothing) {
  ASSERT_TRUE(msTimer.Start(nullptr));
  msTimer.Stop();
  // Taken after the first Stop, so that any difference comes from the second one.
  const pt::TimerCallCounts before = pt::TimerCalls();

  msTimer.Stop();

  const pt::TimerCallCounts after = pt::TimerCalls();
  EXPECT_EQ(after.killEvent, before.killEvent);
  EXPECT_EQ(after.endPeriod, before.endPeriod);
}

TEST_F(TrialClockTest, EveryStartedClockReleasesItsResolutionAtStop) {
  const pt::TimerCallCounts before = pt::TimerCalls();
  constexpr int kTrials = 5;
  for (int trial = 0; trial < kTrials; ++trial) {
    ASSERT_TRUE(msTimer.Start(nullptr));
    ASSERT_TRUE(msTimer.Start(nullptr));
    EXPECT_EQ(pt::HeldTimerPeriods(), 1) << "trial " << trial;
    EXPECT_EQ(pt::LiveTimerEvents(), 1) << "trial " << trial;
    // The count survives Stop, so without this reset the wait below would be over at once from the
    // second round on.
    msTimer.Reset();
    ASSERT_TRUE(WaitUntil([this] { return msTimer.Ticks() >= 3; })) << "trial " << trial;
    msTimer.Stop();
    EXPECT_EQ(pt::HeldTimerPeriods(), 0) << "trial " << trial;
    EXPECT_EQ(pt::LiveTimerEvents(), 0) << "trial " << trial;
  }
  const pt::TimerCallCounts after = pt::TimerCalls();
  // Start is called ten times in the five rounds, but the second call of each round finds the
  // clock running and adds no request, so each total grows by five.
  EXPECT_EQ(after.beginPeriod - before.beginPeriod, kTrials);
  EXPECT_EQ(after.endPeriod - before.endPeriod, kTrials);
  EXPECT_EQ(after.setEvent - before.setEvent, kTrials);
  EXPECT_EQ(after.killEvent - before.killEvent, kTrials);
}

struct RefusingSystem {
  const char* name;
  std::function<void()> install;
};

TEST_F(TrialClockTest, StartOnARefusingSystemReportsFailureAndHoldsNothing) {
  const RefusingSystem systems[] = {
      {"no multimedia timer", [] { pt::SetNoTimerDeviceForTesting(); }},
      {"smallest period 2 ms",
       [] {
         // The smallest period offered, 2 ms, lies above the 1 ms the clock needs, so Start has to
         // refuse although a device exists.
         pt::SetTimerCapsForTesting(TIMECAPS{2, 1000000});
       }},
  };
  for (const RefusingSystem& system : systems) {
    SCOPED_TRACE(system.name);
    // Clears the count kept from the round before, which would otherwise satisfy the wait for one
    // tick further down.
    msTimer.Reset();
    system.install();

    EXPECT_FALSE(msTimer.Start(RecordingHook<0>));
    EXPECT_EQ(pt::HeldTimerPeriods(), 0);
    EXPECT_EQ(pt::LiveTimerEvents(), 0);
    const pt::TimerCallCounts afterStart = pt::TimerCalls();
    msTimer.Stop();
    EXPECT_EQ(pt::TimerCalls().killEvent, afterStart.killEvent) << "the failed Start left the clock running";
    EXPECT_TRUE(boxes.empty()) << "Start shows no message; its caller does";

    // The same clock starts once the system allows it.
    pt::RestoreTimerDeviceForTesting();
    // Started without a hook, so that an entry in logs[0] at the end could come only from a failed
    // Start.
    ASSERT_TRUE(msTimer.Start(nullptr));
    ASSERT_TRUE(WaitUntil([this] { return msTimer.Ticks() >= 1; }));
    msTimer.Stop();
  }
  EXPECT_EQ(logs[0].Size(), 0) << "the hook of a failed Start was called";
}

// One state of the timer device, put in place by install, with the result and the message box
// expected of Check.
struct CheckCase {
  const char* name;
  std::function<void()> install;
  bool result;
  const char* message;  // null: no message box
};

TEST_F(TrialClockTest, CheckReportsWhatTheSystemCannotDo) {
  const CheckCase cases[] = {
      {"no multimedia timer", [] { pt::SetNoTimerDeviceForTesting(); }, false, "System does not permit TrialClock."},
      {"smallest period 2 ms",
       [] {
         pt::SetTimerCapsForTesting(TIMECAPS{2, 1000000});
       },
       false, "System does not have enough resolution for TrialClock."},
      {"smallest period 1 ms",
       [] {
         pt::SetTimerCapsForTesting(TIMECAPS{1, 1000000});
       },
       true, nullptr},
      {"this machine's clock", [] { pt::RestoreTimerDeviceForTesting(); }, true, nullptr},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is judged by its own boxes, so those of the case before must go.
    boxes.clear();
    c.install();

    EXPECT_EQ(msTimer.Check(), c.result);

    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      // type may carry button flags as well, so only the icon bits are compared.
      EXPECT_EQ(boxes[0].type & MB_ICONERROR, MB_ICONERROR);
    }
  }
}

TEST_F(TrialClockTest, CheckLeavesARunningClockRunning) {
  ASSERT_TRUE(msTimer.Start(nullptr));

  EXPECT_TRUE(msTimer.Check());

  EXPECT_EQ(pt::LiveTimerEvents(), 1);
  // Taken after Check, so the one extra killEvent belongs to Stop and shows that the clock still
  // knew its event.
  const pt::TimerCallCounts before = pt::TimerCalls();
  msTimer.Stop();
  EXPECT_EQ(pt::TimerCalls().killEvent, before.killEvent + 1) << "Check lost track of the running event";
}

// The multimedia timer itself.

void NoOpCallback(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

class MultimediaTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { pt::SetTimerPeriodForTesting(kTestPeriod); }
  // These tests call the timer functions directly, so nothing here kills a leftover event. Each
  // test must end its own, and the two checks show when one did not.
  void TearDown() override {
    pt::RestoreTimerDeviceForTesting();
    pt::SetTimerPeriodForTesting(1ms);
    EXPECT_EQ(pt::LiveTimerEvents(), 0);
    EXPECT_EQ(pt::HeldTimerPeriods(), 0);
  }
};

TEST_F(MultimediaTimerTest, RefusesWhatTheDeviceCannotDo) {
  // With a range of 2 to 100, the values 1 and 101 lie just outside it. The timeSetEvent calls
  // below fail for one reason each: first the period, then the null callback, then the missing
  // TIME_PERIODIC.
  pt::SetTimerCapsForTesting(TIMECAPS{2, 100});
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(101), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(2), TIMERR_NOCANDO) << "released a period never requested";
  EXPECT_EQ(timeSetEvent(1, 0, NoOpCallback, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(2, 0, nullptr, 0, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(2, 0, NoOpCallback, 0, 0), 0u) << "a one-shot event";
  EXPECT_EQ(timeKillEvent(12345), MMSYSERR_INVALPARAM);
  TIMECAPS caps;
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), TIMERR_NOERROR);
  EXPECT_EQ(caps.wPeriodMin, 2u);

  pt::SetNoTimerDeviceForTesting();
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), MMSYSERR_ERROR);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timeSetEvent(1, 0, NoOpCallback, 0, TIME_PERIODIC), 0u);
}

// Each event comes at its own deadline start + k × period or later, never
// before it, whatever happened to the events before.
std::atomic<int> deadlineCalls{0};
// Written on the timer's thread and read by the test after deadlineCalls has reached 100; the
// release store and the acquire load make the entries visible.
std::array<std::int64_t, 100> deadlineTimes{};

// Events go on until timeKillEvent, so calls beyond the hundredth return without writing past the
// array.
void RecordTime(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  const int i = deadlineCalls.load(std::memory_order_relaxed);
  if (i >= static_cast<int>(deadlineTimes.size())) return;
  deadlineTimes[i] = MonotonicNs();
  deadlineCalls.store(i + 1, std::memory_order_release);
}

TEST_F(MultimediaTimerTest, NoEventComesBeforeItsDeadline) {
  deadlineCalls.store(0);
  // Read before the event exists, so the real start is not earlier and the check stays valid:
  // event 3 may not be stamped before beforeStart + 600 µs.
  const std::int64_t beforeStart = MonotonicNs();
  const UINT id = timeSetEvent(1, 0, RecordTime, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitUntil([] { return deadlineCalls.load(std::memory_order_acquire) >= 100; }));
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);

  for (int k = 1; k <= 100; ++k) {
    EXPECT_GE(deadlineTimes[k - 1], beforeStart + k * kTestPeriod.count()) << "event " << k << " came early";
  }
}

// An event that tries to kill itself is refused rather than left waiting for
// its own end.
std::atomic<UINT> selfKillId{0};
std::atomic<int> selfKillResult{-1};

// The id is known only once timeSetEvent has returned, and events may come before that; they see 0
// and do nothing. The -1 means no attempt yet, so only the first attempt is kept.
void KillMyself(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  const UINT id = selfKillId.load();
  if (id != 0 && selfKillResult.load() == -1) selfKillResult.store(static_cast<int>(timeKillEvent(id)));
}

TEST_F(MultimediaTimerTest, AnEventCannotKillItselfFromItsCallback) {
  selfKillResult.store(-1);
  selfKillId.store(0);
  const UINT id = timeSetEvent(1, 0, KillMyself, 0, TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  selfKillId.store(id);
  ASSERT_TRUE(WaitUntil([] { return selfKillResult.load() != -1; }));

  EXPECT_EQ(selfKillResult.load(), static_cast<int>(TIMERR_NOCANDO));
  // The refused call leaves the event alive, so it still has to be killed from the test's own
  // thread.
  EXPECT_EQ(pt::LiveTimerEvents(), 1);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
}

}  // namespace
