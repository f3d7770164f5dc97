// When a press happened, on a Wayland desktop: the stamp taken from the
// compositor's event time where it reads as CLOCK_MONOTONIC, else from the
// arrival; and the listener's own pointer and keyboard, on a seat of a small
// compositor run in this process, hearing each press as it comes.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/events/event_time.h"
#include "platform/monotonic_clock.h"
#include "platform/wayland/wayland_input_arrival.h"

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

class SeatServer {
 public:
  SeatServer() {
    m_display = wl_display_create();
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    wl_global_create(m_display, &wl_seat_interface, 5, this, BindSeat);
    m_client = wl_client_create(m_display, fds[0]);
    m_clientFd = fds[1];
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_jobsSource = wl_event_loop_add_fd(wl_display_get_event_loop(m_display), m_wake, WL_EVENT_READABLE, RunJobs, this);
    m_thread = std::thread([this] {
      while (!m_stop) {
        wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 50);
        wl_display_flush_clients(m_display);
      }
    });
  }
  ~SeatServer() {
    Run([this] { m_stop = true; });
    m_thread.join();
    wl_event_source_remove(m_jobsSource);
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
    close(m_wake);
  }
  int ClientFd() const { return m_clientFd; }

  // Sends a button (evdev code) or a key event to every pointer or
  // keyboard; returns CLOCK_MONOTONIC just before it went.
  std::int64_t SendButton(std::uint32_t button, bool down, std::uint32_t time) {
    return Send([=, this] {
      for (wl_resource* p : m_pointers) wl_pointer_send_button(p, ++m_serial, time, button, down ? 1 : 0);
    });
  }
  std::int64_t SendKey(std::uint32_t key, bool down, std::uint32_t time) {
    return Send([=, this] {
      for (wl_resource* k : m_keyboards) wl_keyboard_send_key(k, ++m_serial, time, key, down ? 1 : 0);
    });
  }

 private:
  std::int64_t Send(std::function<void()> send) {
    std::int64_t sent = 0;
    Run([&sent, send] {
      sent = platform::MonotonicNs();
      send();
    });
    return sent;
  }
  // Runs `job` on the compositor's thread and waits for it.
  void Run(std::function<void()> job) {
    std::unique_lock lock(m_mutex);
    bool done = false;
    m_jobs.push_back([&] {
      job();
      const std::lock_guard inner(m_doneMutex);
      done = true;
    });
    lock.unlock();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    for (;;) {
      {
        const std::lock_guard inner(m_doneMutex);
        if (done) return;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  static int RunJobs(int fd, std::uint32_t, void* data) {
    auto* self = static_cast<SeatServer*>(data);
    std::uint64_t count;
    [[maybe_unused]] const ssize_t read_ = read(fd, &count, sizeof count);
    std::vector<std::function<void()>> jobs;
    {
      const std::lock_guard lock(self->m_mutex);
      jobs.swap(self->m_jobs);
    }
    for (auto& job : jobs) job();
    wl_display_flush_clients(self->m_display);
    return 0;
  }

  static void BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wl_seat_interface kSeat = {
        .get_pointer = [](wl_client* c, wl_resource* seat,
                          std::uint32_t id) { Get(c, seat, id, &wl_pointer_interface, &SeatServer::m_pointers); },
        .get_keyboard = [](wl_client* c, wl_resource* seat,
                           std::uint32_t id) { Get(c, seat, id, &wl_keyboard_interface, &SeatServer::m_keyboards); },
        .get_touch = [](wl_client*, wl_resource*, std::uint32_t) {},
        .release = [](wl_client*, wl_resource* r) { wl_resource_destroy(r); },
    };
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &kSeat, data, nullptr);
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
  }
  // A pointer or keyboard, kept in `list` until the client releases it.
  static void Get(wl_client* client, wl_resource* seat, std::uint32_t id, const wl_interface* interface,
                  std::vector<wl_resource*> SeatServer::*list) {
    auto* self = static_cast<SeatServer*>(wl_resource_get_user_data(seat));
    wl_resource* r = wl_resource_create(client, interface, wl_resource_get_version(seat), id);
    static const struct wl_pointer_interface kPointer = {
        .set_cursor = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::int32_t, std::int32_t) {},
        .release = [](wl_client*, wl_resource* res) { wl_resource_destroy(res); },
    };
    static const struct wl_keyboard_interface kKeyboard = {
        .release = [](wl_client*, wl_resource* res) { wl_resource_destroy(res); },
    };
    const void* implementation = interface == &wl_pointer_interface ? static_cast<const void*>(&kPointer) : &kKeyboard;
    wl_resource_set_implementation(r, implementation, self, [](wl_resource* res) {
      auto* owner = static_cast<SeatServer*>(wl_resource_get_user_data(res));
      std::erase(owner->m_pointers, res);
      std::erase(owner->m_keyboards, res);
    });
    (self->*list).push_back(r);
  }

  wl_display* m_display = nullptr;
  wl_client* m_client = nullptr;
  int m_clientFd = -1;
  int m_wake = -1;
  wl_event_source* m_jobsSource = nullptr;
  bool m_stop = false;  // only touched on the compositor's thread
  std::thread m_thread;
  std::mutex m_mutex;  // guards m_jobs
  std::vector<std::function<void()>> m_jobs;
  std::mutex m_doneMutex;
  std::vector<wl_resource*> m_pointers, m_keyboards;
  std::uint32_t m_serial = 0;
};

class WaylandArrival : public ::testing::Test {
 protected:
  void SetUp() override {
    m_client = wl_display_connect_to_fd(m_server.ClientFd());
    ASSERT_NE(m_client, nullptr);
    ASSERT_TRUE(platform::StartWaylandArrivalListener(m_client)) << "the listener found no seat";
  }
  void TearDown() override {
    platform::StopWaylandArrivalListener();
    if (m_client != nullptr) wl_display_disconnect(m_client);
  }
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

  SeatServer m_server;
  wl_display* m_client = nullptr;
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
