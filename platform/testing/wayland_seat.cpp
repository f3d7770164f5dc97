// The seat compositor of the Wayland arrival tests and benchmark.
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

#include "input-timestamps-unstable-v1-server-protocol.h"
#include "platform/monotonic_clock.h"
#include "platform/wayland/wayland_input_arrival.h"
#include "platform/wayland/wayland_seams.h"

namespace platform::testing {

// The compositor's side: it runs its loop on a thread of its own and takes
// the test's sends there as jobs.
struct SeatCompositor::Server {
 public:
  Server() {
    m_display = wl_display_create();
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) fds[0] = fds[1] = -1;
    // Version 5 is the highest a client may bind. `this` comes back to the bind function as its
    // `data`, which is how the static handlers reach the server.
    wl_global_create(m_display, &wl_seat_interface, 5, this, BindSeat);
    wl_global_create(m_display, &zwp_input_timestamps_manager_v1_interface, 1, this, BindTimestamps);
    // The client object takes over fds[0] and closes it when it is destroyed. The other end is
    // handed out through ClientFd.
    m_client = wl_client_create(m_display, fds[0]);
    m_clientFd = fds[1];
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_jobsSource = wl_event_loop_add_fd(wl_display_get_event_loop(m_display), m_wake, WL_EVENT_READABLE, RunJobs, this);
    // Started last, once the display, the client and the wake-up source exist, because from here
    // on the loop uses them on its own thread.
    m_thread = std::thread([this] {
      while (!m_stop) {
        wl_event_loop_dispatch(wl_display_get_event_loop(m_display), 50);
        // Sends what the request handlers queued during the dispatch, such as a seat's
        // capabilities; without it the replies would stay in the client's buffer.
        wl_display_flush_clients(m_display);
      }
    });
  }
  ~Server() {
    // Stopping goes through a job too, so the loop sees m_stop right after the dispatch that ran
    // it and does not wait out the 50 ms.
    Run([this] { m_stop = true; });
    m_thread.join();
    wl_event_source_remove(m_jobsSource);
    // Destroying the clients runs the resources' destroy handlers, which erase from this object's
    // lists. So it happens after the join, while the members still exist.
    wl_display_destroy_clients(m_display);
    wl_display_destroy(m_display);
    close(m_wake);
  }
  int ClientFd() const { return m_clientFd; }

  // Sends a button (evdev code) or a key event to every pointer or
  // keyboard; returns CLOCK_MONOTONIC just before it went.
  // With `ns`, the pointer's input timestamps come first.
  std::int64_t SendButton(std::uint32_t button, bool down, std::uint32_t time, std::optional<std::int64_t> ns) {
    return Send([=, this] {
      if (ns) {
        // The protocol carries the seconds as two 32-bit halves and the nanoseconds apart:
        // 5'000'000'123 goes out as high 0, low 5 and 123.
        const auto seconds = static_cast<std::uint64_t>(*ns / 1'000'000'000);
        for (wl_resource* t : m_pointerTimestamps)
          zwp_input_timestamps_v1_send_timestamp(t, static_cast<std::uint32_t>(seconds >> 32),
                                                 static_cast<std::uint32_t>(seconds),
                                                 static_cast<std::uint32_t>(*ns % 1'000'000'000));
      }
      // Each pointer gets a serial of its own, so with two pointers one call uses up two serials.
      for (wl_resource* p : m_pointers) wl_pointer_send_button(p, ++m_serial, time, button, down ? 1 : 0);
    });
  }
  std::int64_t SendKey(std::uint32_t key, bool down, std::uint32_t time) {
    return Send([=, this] {
      for (wl_resource* k : m_keyboards) wl_keyboard_send_key(k, ++m_serial, time, key, down ? 1 : 0);
    });
  }

  // The clock is read on the compositor's thread, inside the job, so the time spent waiting for
  // that thread is not counted. RunJobs flushes after its jobs, so this can return shortly before
  // the event has left the compositor.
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
    // Must not be called from the compositor's thread: it would wait for a job that only that same
    // thread can run.
    std::unique_lock lock(m_mutex);
    bool done = false;
    // The job holds references to this call's locals, which is sound only because Run does not
    // return before `done` is set.
    m_jobs.push_back([&] {
      job();
      const std::lock_guard inner(m_doneMutex);
      done = true;
    });
    lock.unlock();
    const std::uint64_t one = 1;
    // The job is queued before the wake-up, so RunJobs finds it. If an earlier wake-up already
    // took it, this one just finds an empty list.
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
    auto* self = static_cast<Server*>(data);
    std::uint64_t count;
    // One read resets the counter to 0, however many writes it holds: two calls of Run may add up
    // to 2 and be served by a single round.
    [[maybe_unused]] const ssize_t read_ = read(fd, &count, sizeof count);
    std::vector<std::function<void()>> jobs;
    {
      const std::lock_guard lock(self->m_mutex);
      // Taking the whole list under the lock and running it outside lets other threads queue
      // further jobs meanwhile.
      jobs.swap(self->m_jobs);
    }
    for (auto& job : jobs) job();
    wl_display_flush_clients(self->m_display);
    return 0;
  }

  // Input timestamps of a pointer, kept in m_pointerTimestamps until the
  // client destroys them; a keyboard's are made and never sent.
  static void BindTimestamps(wl_client* client, void* data, std::uint32_t, std::uint32_t id) {
    // Static because libwayland keeps the pointer to the table, not a copy, for as long as a
    // resource uses it.
    static const struct zwp_input_timestamps_v1_interface kTimestamps = {
        .destroy = [](wl_client*, wl_resource* r) { wl_resource_destroy(r); },
    };
    static const struct zwp_input_timestamps_manager_v1_interface kManager = {
        .destroy = [](wl_client*, wl_resource* r) { wl_resource_destroy(r); },
        .get_keyboard_timestamps =
            [](wl_client* c, wl_resource*, std::uint32_t id, wl_resource*) {
              // No user data and no destroy handler: this object is in no list, so nothing has to
              // be erased when it goes.
              wl_resource* t = wl_resource_create(c, &zwp_input_timestamps_v1_interface, 1, id);
              wl_resource_set_implementation(t, &kTimestamps, nullptr, nullptr);
            },
        .get_pointer_timestamps =
            [](wl_client* c, wl_resource* manager, std::uint32_t id, wl_resource*) {
              auto* self = static_cast<Server*>(wl_resource_get_user_data(manager));
              wl_resource* t = wl_resource_create(c, &zwp_input_timestamps_v1_interface, 1, id);
              // The destroy handler runs on the client's request and also when the client goes
              // away, so SendButton never meets a freed resource.
              wl_resource_set_implementation(t, &kTimestamps, self, [](wl_resource* r) {
                std::erase(static_cast<Server*>(wl_resource_get_user_data(r))->m_pointerTimestamps, r);
              });
              self->m_pointerTimestamps.push_back(t);
            },
        .get_touch_timestamps =
            [](wl_client* c, wl_resource*, std::uint32_t id, wl_resource*) {
              wl_resource* t = wl_resource_create(c, &zwp_input_timestamps_v1_interface, 1, id);
              wl_resource_set_implementation(t, &kTimestamps, nullptr, nullptr);
            },
    };
    wl_resource* manager = wl_resource_create(client, &zwp_input_timestamps_manager_v1_interface, 1, id);
    wl_resource_set_implementation(manager, &kManager, data, nullptr);
  }

  static void BindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
    static const struct wl_seat_interface kSeat = {
        .get_pointer = [](wl_client* c, wl_resource* seat,
                          std::uint32_t id) { Get(c, seat, id, &wl_pointer_interface, &Server::m_pointers); },
        .get_keyboard = [](wl_client* c, wl_resource* seat,
                           std::uint32_t id) { Get(c, seat, id, &wl_keyboard_interface, &Server::m_keyboards); },
        .get_touch = [](wl_client*, wl_resource*, std::uint32_t) {},
        .release = [](wl_client*, wl_resource* r) { wl_resource_destroy(r); },
    };
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &kSeat, data, nullptr);
    // Sent at once on binding, since a client waits for the capabilities before it asks for a
    // pointer or keyboard. Touch is not offered.
    wl_seat_send_capabilities(seat, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
  }
  // A pointer or keyboard, kept in `list` until the client releases it.
  static void Get(wl_client* client, wl_resource* seat, std::uint32_t id, const wl_interface* interface,
                  std::vector<wl_resource*> Server::*list) {
    auto* self = static_cast<Server*>(wl_resource_get_user_data(seat));
    // The new object takes the version the client bound the seat with, as the protocol has it for
    // child objects.
    wl_resource* r = wl_resource_create(client, interface, wl_resource_get_version(seat), id);
    static const struct wl_pointer_interface kPointer = {
        .set_cursor = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::int32_t, std::int32_t) {},
        .release = [](wl_client*, wl_resource* res) { wl_resource_destroy(res); },
    };
    static const struct wl_keyboard_interface kKeyboard = {
        .release = [](wl_client*, wl_resource* res) { wl_resource_destroy(res); },
    };
    // The interface's address tells the two kinds apart. The cast gives both branches the common
    // type const void*.
    const void* implementation = interface == &wl_pointer_interface ? static_cast<const void*>(&kPointer) : &kKeyboard;
    wl_resource_set_implementation(r, implementation, self, [](wl_resource* res) {
      auto* owner = static_cast<Server*>(wl_resource_get_user_data(res));
      // One handler serves both kinds: erasing from the list that does not hold the resource
      // changes nothing.
      std::erase(owner->m_pointers, res);
      std::erase(owner->m_keyboards, res);
    });
    (self->*list).push_back(r);
  }

  wl_display* m_display = nullptr;
  wl_client* m_client = nullptr;
  // Not closed by the destructor: wl_display_connect_to_fd takes it over in SeatCompositor's
  // constructor.
  int m_clientFd = -1;
  int m_wake = -1;
  wl_event_source* m_jobsSource = nullptr;
  bool m_stop = false;  // only touched on the compositor's thread
  std::thread m_thread;
  std::mutex m_mutex;  // guards m_jobs
  std::vector<std::function<void()>> m_jobs;
  // Guards the `done` flag of each waiting Run, apart from m_mutex, so that waiting callers do not
  // hold up the queue.
  std::mutex m_doneMutex;
  // No mutex guards these: handlers and sends both run on the compositor's thread, and the
  // destructor touches them only after the join.
  std::vector<wl_resource*> m_pointers, m_keyboards, m_pointerTimestamps;
  std::uint32_t m_serial = 0;
};

SeatCompositor::SeatCompositor() : m_server(std::make_unique<Server>()) {
  // The server's thread is already running here, so it can answer whatever the listener asks
  // during its start.
  m_client = wl_display_connect_to_fd(m_server->ClientFd());
  m_listening = m_client != nullptr && StartWaylandArrivalListener(m_client);
}

SeatCompositor::~SeatCompositor() {
  // The listener was given m_client, so it stops before the connection is closed. The server goes
  // last, as a member, after this body.
  StopWaylandArrivalListener();
  if (m_client != nullptr) wl_display_disconnect(m_client);
}

bool SeatCompositor::Listening() const { return m_listening; }

std::int64_t SeatCompositor::SendButton(std::uint32_t evdevButton, bool down, std::uint32_t time,
                                        std::optional<std::int64_t> ns) {
  return m_server->SendButton(evdevButton, down, time, ns);
}

std::int64_t SeatCompositor::SendKey(std::uint32_t evdevKey, bool down, std::uint32_t time) {
  return m_server->SendKey(evdevKey, down, time);
}

std::optional<std::int64_t> HeardButton(unsigned xButton, bool down, std::uint32_t time) {
  return WaylandArrivalOf(down ? RawInput::ButtonDown : RawInput::ButtonUp, xButton, time);
}

// Takes the xkb keycode where SendKey takes the evdev one; by the usual convention they differ by
// 8, so evdev 30 is looked up as 38.
std::optional<std::int64_t> HeardKey(unsigned xkbKey, bool down, std::uint32_t time) {
  return WaylandArrivalOf(down ? RawInput::KeyDown : RawInput::KeyUp, xkbKey, time);
}

}  // namespace platform::testing
