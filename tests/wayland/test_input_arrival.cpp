// When a press happened, on a Wayland desktop: the stamp taken from the
// compositor's event time where it reads as CLOCK_MONOTONIC, else from the
// arrival; and the listener's own pointer and keyboard, on a seat of a small
// compositor run in this process, hearing each press as it comes.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <chrono>
#include <thread>

#include "platform/events/event_time.h"
#include "platform/monotonic_clock.h"
#include "platform/wayland/wayland_input_arrival.h"
#include "platform/wayland/wayland_seams.h"

namespace {

using platform::RawInput;
using platform::StampOfEvent;

constexpr std::int64_t kMs = 1'000'000;

TEST(EventTime, StampFromTheCompositorsTimeOnlyWhereItIsMonotonic) {
  const std::int64_t arrival = 5'000'000'400'000;  // 5 000 000.4 ms
  const auto ms = static_cast<std::uint32_t>(arrival / kMs);
  struct Case {
    const char* what;
    std::uint32_t eventMs;
    std::optional<std::int64_t> eventNs;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"the same millisecond: the arrival, which comes first", ms, {}, arrival},
      {"3 ms before: the end of that millisecond", ms - 3, {}, (arrival / kMs - 2) * kMs},
      {"just under a second before", ms - 999, {}, (arrival / kMs - 998) * kMs},
      {"a second or more before: another clock", ms - 1000, {}, arrival},
      {"after the arrival: another clock", ms + 5, {}, arrival},
      {"CLOCK_REALTIME milliseconds", static_cast<std::uint32_t>(1'798'000'000'123LL), {}, arrival},
      {"nanoseconds on CLOCK_MONOTONIC", ms - 3, arrival - 2'345'678, arrival - 2'345'678},
      {"nanoseconds after the arrival: the milliseconds", ms - 3, arrival + 10, (arrival / kMs - 2) * kMs},
  };
  for (const Case& c : cases) EXPECT_EQ(StampOfEvent(arrival, c.eventMs, c.eventNs), c.expected) << c.what;
}

TEST(EventTime, MillisecondsThatWrappedAroundStillCount) {
  // CLOCK_MONOTONIC milliseconds pass 2^32 after 49.7 days of uptime.
  const std::int64_t arrival = ((std::int64_t{1} << 32) + 2) * kMs + 500'000;
  const std::uint32_t before = 0xFFFFFFFEu;  // 4 ms before the arrival's millisecond
  EXPECT_EQ(StampOfEvent(arrival, before), ((std::int64_t{1} << 32) - 1) * kMs);
}

// --- a seat with a pointer and a keyboard, in a compositor of this test ---

class WaylandArrival : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_server.Listening()) << "the listener found no seat"; }
  // The listener's stamp of that event, once it has heard it (10 s at most).
  static std::optional<std::int64_t> Heard(RawInput kind, unsigned code, std::uint32_t time) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto stamp = platform::WaylandArrivalOf(kind, code, time)) return stamp;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return std::nullopt;
  }
  static std::uint32_t MonotonicMs() { return static_cast<std::uint32_t>(platform::MonotonicNs() / kMs); }

  platform::testing::SeatCompositor m_server;
};

TEST_F(WaylandArrival, EachPressIsStampedWhenItCameUnderTheCodesQtGives) {
  struct Case {
    const char* what;
    bool key;
    std::uint32_t evdev;
    RawInput kind;
    unsigned code;
  };
  const Case cases[] = {
      {"left button down", false, BTN_LEFT, RawInput::ButtonDown, 1},
      {"left button up", false, BTN_LEFT, RawInput::ButtonUp, 1},
      {"right button down", false, BTN_RIGHT, RawInput::ButtonDown, 3},
      {"space down, xkb code", true, KEY_SPACE, RawInput::KeyDown, KEY_SPACE + 8},
      {"escape up, xkb code", true, KEY_ESC, RawInput::KeyUp, KEY_ESC + 8},
  };
  for (const Case& c : cases) {
    // A compositor on another clock (CLOCK_REALTIME milliseconds): the
    // arrival is the stamp.
    const auto realtimeMs = static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    const bool down = c.kind == RawInput::ButtonDown || c.kind == RawInput::KeyDown;
    const std::int64_t sent =
        c.key ? m_server.SendKey(c.evdev, down, realtimeMs) : m_server.SendButton(c.evdev, down, realtimeMs);
    const std::optional<std::int64_t> stamp = Heard(c.kind, c.code, realtimeMs);
    const std::int64_t found = platform::MonotonicNs();
    ASSERT_TRUE(stamp) << c.what << ": never heard";
    EXPECT_GE(*stamp, sent) << c.what;
    EXPECT_LE(*stamp, found) << c.what;
  }
}

TEST_F(WaylandArrival, AnEventTimeOnTheMonotonicClockIsTheStampsEnd) {
  // An event that happened 5 ms before the compositor passed it on.
  const std::uint32_t happened = MonotonicMs() - 5;
  const std::int64_t sent = m_server.SendButton(BTN_RIGHT, true, happened);
  const std::optional<std::int64_t> stamp = Heard(RawInput::ButtonDown, 3, happened);
  ASSERT_TRUE(stamp);
  EXPECT_LT(*stamp, sent);
  EXPECT_EQ(*stamp % kMs, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(*stamp / kMs), happened + 1);
}

TEST_F(WaylandArrival, InputTimestampsOnTheMonotonicClockAreTheStamp) {
  const std::int64_t happened = platform::MonotonicNs() - 3'456'789;
  const auto ms = static_cast<std::uint32_t>(happened / kMs);
  m_server.SendButton(BTN_LEFT, true, ms, happened);
  const std::optional<std::int64_t> stamp = Heard(RawInput::ButtonDown, 1, ms);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(*stamp, happened);
  // The next press without its timestamps: the millisecond's end, not the
  // nanoseconds of the one before.
  m_server.SendButton(BTN_LEFT, false, ms);
  const std::optional<std::int64_t> release = Heard(RawInput::ButtonUp, 1, ms);
  ASSERT_TRUE(release);
  EXPECT_EQ(*release, (std::int64_t{happened / kMs} + 1) * kMs);
}

TEST_F(WaylandArrival, OtherButtonsAreNotKeptAndStoppingForgets) {
  const std::uint32_t time = MonotonicMs();
  m_server.SendButton(BTN_MIDDLE, true, time);
  m_server.SendButton(BTN_LEFT, true, time);
  ASSERT_TRUE(Heard(RawInput::ButtonDown, 1, time));
  EXPECT_FALSE(platform::WaylandArrivalOf(RawInput::ButtonDown, 2, time));
  platform::StopWaylandArrivalListener();
  EXPECT_FALSE(platform::WaylandArrivalOf(RawInput::ButtonDown, 1, time));
}

}  // namespace
