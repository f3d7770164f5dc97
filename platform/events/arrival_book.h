// Inside the platform layer only: the key and button events a listener of
// the display server heard, each with when it reached the program, kept for
// the GUI thread to look up by its kind, its code and the server's time of it
// (platform/x11/input_arrival.h, platform/wayland/wayland_input_arrival.h);
// and the listener's own thread.
#pragma once

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

enum class RawInput : std::uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp };

// The last events heard: written by a listener's thread, read by the GUI
// thread.
class ArrivalBook {
 public:
  void Remember(RawInput kind, unsigned code, std::uint32_t serverTime, std::int64_t ns) {
    const std::lock_guard lock(m_mutex);
    m_arrivals[m_next] = {kind, code, serverTime, ns};
    m_next = (m_next + 1) % kRemembered;
  }

  std::optional<std::int64_t> Find(RawInput kind, unsigned code, std::uint32_t serverTime) const {
    const std::lock_guard lock(m_mutex);
    for (const Arrival& a : m_arrivals) {
      if (a.ns >= 0 && a.kind == kind && a.code == code && a.serverTime == serverTime) return a.ns;
    }
    return std::nullopt;
  }

  void Forget() {
    const std::lock_guard lock(m_mutex);
    m_arrivals = {};
  }

 private:
  // Far more than the presses and releases that can wait for one pump.
  static constexpr std::size_t kRemembered = 64;

  struct Arrival {
    RawInput kind = RawInput::KeyDown;
    unsigned code = 0;
    std::uint32_t serverTime = 0;
    std::int64_t ns = -1;  // -1: an empty slot
  };

  mutable std::mutex m_mutex;
  std::array<Arrival, kRemembered> m_arrivals{};
  std::size_t m_next = 0;
};

// A listener's thread, which waits on its server's connection and on an
// eventfd that Stop writes to end the wait.
class ListenerThread {
 public:
  ListenerThread() = default;
  ListenerThread(const ListenerThread&) = delete;
  ListenerThread& operator=(const ListenerThread&) = delete;
  ~ListenerThread() { CloseWake(); }

  bool Running() const { return m_thread.joinable(); }
  // The eventfd the thread is to wait on beside its connection; -1 when
  // none could be made.
  int OpenWake() {
    m_wake = eventfd(0, EFD_CLOEXEC);
    return m_wake;
  }
  void Run(std::function<void()> listen) { m_thread = std::thread(std::move(listen)); }
  // Wakes the thread, waits for it to end, and closes the eventfd.
  void Stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    m_thread.join();
    CloseWake();
  }
  void CloseWake() {
    if (m_wake >= 0) close(m_wake);
    m_wake = -1;
  }

 private:
  int m_wake = -1;
  std::thread m_thread;
};

}  // namespace platform
