// Seams of the Wayland arrival listener (platform/wayland/), defined in
// platform/testing/wayland_seat.cpp: a compositor of the test's own with a
// seat, on a thread of this process, whose presses the listener hears.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace platform::testing {

// Starts the compositor, connects to it and starts the program's arrival
// listener on that connection; destroying it stops both.
class SeatCompositor {
 public:
  SeatCompositor();
  ~SeatCompositor();
  SeatCompositor(const SeatCompositor&) = delete;
  SeatCompositor& operator=(const SeatCompositor&) = delete;

  // True when the listener found the seat and listens.
  bool Listening() const;
  // Sends a button (an evdev code: BTN_LEFT 0x110, BTN_RIGHT 0x111, ...) or
  // a key (an evdev key code) to every pointer or keyboard of the seat,
  // with `time` (milliseconds) as the event's time; a button with `ns`
  // comes after the seat's input timestamps (zwp_input_timestamps_v1) of
  // those nanoseconds. Returns CLOCK_MONOTONIC taken just before it went.
  std::int64_t SendButton(std::uint32_t evdevButton, bool down, std::uint32_t time,
                          std::optional<std::int64_t> ns = std::nullopt);
  std::int64_t SendKey(std::uint32_t evdevKey, bool down, std::uint32_t time);

 private:
  struct Server;
  std::unique_ptr<Server> m_server;
  struct wl_display* m_client = nullptr;
  bool m_listening = false;
};

// The listener's stamp of the button (X's number: 1 left, 3 right) or key
// (its xkb code: evdev + 8) event with that compositor time; nothing while
// it has not heard it.
std::optional<std::int64_t> HeardButton(unsigned xButton, bool down, std::uint32_t time);
std::optional<std::int64_t> HeardKey(unsigned xkbKey, bool down, std::uint32_t time);

}  // namespace platform::testing
