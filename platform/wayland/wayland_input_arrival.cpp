// The arrival listener over libwayland-client, on Qt's connection.
#include "platform/wayland/wayland_input_arrival.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "input-timestamps-unstable-v1-client-protocol.h"
#include "platform/events/event_time.h"
#include "platform/monotonic_clock.h"
#include "platform/time/thread_priority.h"

namespace platform {
namespace {

// wl_seat 5 has release requests for the seat, its pointer and its
// keyboard; nothing newer is needed.
constexpr std::uint32_t kSeatVersion = 5;

// Qt's numbers for the two buttons a trial reads (X's, as on X11).
std::optional<unsigned> ButtonCode(std::uint32_t evdevButton) {
  switch (evdevButton) {
    case BTN_LEFT: return 1;
    case BTN_RIGHT: return 3;
    default: return std::nullopt;
  }
}

// xkb key codes are the evdev codes less 8 apart, as Qt gives them.
constexpr unsigned kXkbKeyOffset = 8;

class WaylandArrivalListener {
 public:
  bool Running() const { return m_listening.Running(); }

  bool Start(wl_display* display) {
    m_display = display;
    m_queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), m_queue);
    m_registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    static const wl_registry_listener kRegistry = {Global, [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(m_registry, &kRegistry, this);
    m_wake = m_listening.OpenWake();
    // The first round trip brings the globals, the second the seat's
    // capabilities, and with them this listener's pointer and keyboard; the
    // third returns once the compositor has made them, so that every press
    // from now on reaches them.
    const bool answered = wl_display_roundtrip_queue(display, m_queue) >= 0 && m_seat != nullptr &&
                          wl_display_roundtrip_queue(display, m_queue) >= 0 &&
                          wl_display_roundtrip_queue(display, m_queue) >= 0;
    if (answered && m_wake >= 0) {
      m_listening.Run([this] { Listen(); });
      return true;
    }
    Close();
    return false;
  }

  void Stop() {
    m_listening.Stop();
    m_heard.Forget();
    Close();
  }

  const ArrivalBook& Heard() const { return m_heard; }

 private:
  // The nanoseconds of the next event's time, where the compositor offers
  // input timestamps: it sends them just before each event of the pointer
  // or the keyboard they were asked for.
  struct Timestamps {
    zwp_input_timestamps_v1* object = nullptr;
    std::optional<std::int64_t> next;
  };

  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* self = static_cast<WaylandArrivalListener*>(data);
    if (self->m_timestampsManager == nullptr &&
        std::strcmp(interface, zwp_input_timestamps_manager_v1_interface.name) == 0) {
      self->m_timestampsManager = static_cast<zwp_input_timestamps_manager_v1*>(
          wl_registry_bind(registry, name, &zwp_input_timestamps_manager_v1_interface, 1));
      return;
    }
    if (self->m_seat != nullptr || std::strcmp(interface, wl_seat_interface.name) != 0) return;
    self->m_seatVersion = std::min(version, kSeatVersion);
    self->m_seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, self->m_seatVersion));
    static const wl_seat_listener kSeat = {Capabilities, [](void*, wl_seat*, const char*) {}};
    wl_seat_add_listener(self->m_seat, &kSeat, self);
  }

  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
    auto* self = static_cast<WaylandArrivalListener*>(data);
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) != 0 && self->m_pointer == nullptr) {
      self->m_pointer = wl_seat_get_pointer(seat);
      wl_pointer_add_listener(self->m_pointer, &kPointer, self);
      if (self->m_timestampsManager != nullptr) {
        self->m_pointerNs.object =
            zwp_input_timestamps_manager_v1_get_pointer_timestamps(self->m_timestampsManager, self->m_pointer);
        zwp_input_timestamps_v1_add_listener(self->m_pointerNs.object, &kTimestamps, &self->m_pointerNs);
      }
    }
    if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && self->m_keyboard == nullptr) {
      self->m_keyboard = wl_seat_get_keyboard(seat);
      wl_keyboard_add_listener(self->m_keyboard, &kKeyboard, self);
      if (self->m_timestampsManager != nullptr) {
        self->m_keyboardNs.object =
            zwp_input_timestamps_manager_v1_get_keyboard_timestamps(self->m_timestampsManager, self->m_keyboard);
        zwp_input_timestamps_v1_add_listener(self->m_keyboardNs.object, &kTimestamps, &self->m_keyboardNs);
      }
    }
  }

  // Stamped the moment the event is taken from the queue: the thread has
  // just read it from the compositor's socket.
  void Heard(RawInput kind, unsigned code, std::uint32_t time, Timestamps& timestamps) {
    m_heard.Remember(kind, code, time, StampOfEvent(MonotonicNs(), time, timestamps.next));
    timestamps.next.reset();
  }

  static constexpr zwp_input_timestamps_v1_listener kTimestamps = {
      .timestamp =
          [](void* data, zwp_input_timestamps_v1*, std::uint32_t secondsHigh, std::uint32_t secondsLow,
             std::uint32_t ns) {
            const auto seconds = static_cast<std::int64_t>((std::uint64_t{secondsHigh} << 32) | secondsLow);
            static_cast<Timestamps*>(data)->next = seconds * 1'000'000'000 + ns;
          },
  };

  // A motion's timestamp is not a button's.
  static void Motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t) {
    static_cast<WaylandArrivalListener*>(data)->m_pointerNs.next.reset();
  }

  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button,
                     std::uint32_t state) {
    auto* self = static_cast<WaylandArrivalListener*>(data);
    const std::optional<unsigned> code = ButtonCode(button);
    if (!code) return self->m_pointerNs.next.reset();
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    self->Heard(down ? RawInput::ButtonDown : RawInput::ButtonUp, *code, time, self->m_pointerNs);
  }

  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t time, std::uint32_t key, std::uint32_t state) {
    const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    auto* self = static_cast<WaylandArrivalListener*>(data);
    self->Heard(down ? RawInput::KeyDown : RawInput::KeyUp, key + kXkbKeyOffset, time, self->m_keyboardNs);
  }

  static constexpr wl_pointer_listener kPointer = {
      .enter = [](void*, wl_pointer*, std::uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {},
      .leave = [](void*, wl_pointer*, std::uint32_t, wl_surface*) {},
      .motion = Motion,
      .button = Button,
      .axis = [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
      .frame = [](void*, wl_pointer*) {},
      .axis_source = [](void*, wl_pointer*, std::uint32_t) {},
      .axis_stop = [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
      .axis_discrete = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
      .axis_value120 = [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
  };

  static constexpr wl_keyboard_listener kKeyboard = {
      // Qt reads the keymap; this listener only needs the key codes.
      .keymap = [](void*, wl_keyboard*, std::uint32_t, std::int32_t fd, std::uint32_t) { close(fd); },
      .enter = [](void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {},
      .leave = [](void*, wl_keyboard*, std::uint32_t, wl_surface*) {},
      .key = Key,
      .modifiers = [](void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t) {},
      .repeat_info = [](void*, wl_keyboard*, std::int32_t, std::int32_t) {},
  };

  // Reads the connection for this queue whenever the compositor sends
  // something, until Stop wakes it or the connection breaks. libwayland
  // hands each event to its own queue, whichever thread read it; the
  // events of this queue are taken here.
  void Listen() {
    RaiseToRealTime(0);
    pollfd waits[2] = {{wl_display_get_fd(m_display), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
      while (wl_display_prepare_read_queue(m_display, m_queue) != 0) {
        if (wl_display_dispatch_queue_pending(m_display, m_queue) < 0) return;
      }
      wl_display_flush(m_display);
      if (poll(waits, 2, -1) < 0 && errno != EINTR) {
        wl_display_cancel_read(m_display);
        return;
      }
      if (waits[1].revents != 0) {
        wl_display_cancel_read(m_display);
        return;
      }
      if ((waits[0].revents & POLLIN) != 0) {
        if (wl_display_read_events(m_display) < 0) return;
      } else {
        wl_display_cancel_read(m_display);
        if (waits[0].revents != 0) return;  // hung up
      }
      if (wl_display_dispatch_queue_pending(m_display, m_queue) < 0) return;
    }
  }

  void Close() {
    for (Timestamps* t : {&m_pointerNs, &m_keyboardNs}) {
      if (t->object != nullptr) zwp_input_timestamps_v1_destroy(t->object);
      *t = {};
    }
    if (m_timestampsManager != nullptr) zwp_input_timestamps_manager_v1_destroy(m_timestampsManager);
    m_timestampsManager = nullptr;
    if (m_pointer != nullptr) wl_pointer_release(m_pointer);
    if (m_keyboard != nullptr) wl_keyboard_release(m_keyboard);
    if (m_seat != nullptr) (m_seatVersion >= WL_SEAT_RELEASE_SINCE_VERSION ? wl_seat_release : wl_seat_destroy)(m_seat);
    if (m_registry != nullptr) wl_registry_destroy(m_registry);
    if (m_display != nullptr) wl_display_flush(m_display);
    if (m_queue != nullptr) wl_event_queue_destroy(m_queue);
    m_listening.CloseWake();
    m_pointer = nullptr;
    m_keyboard = nullptr;
    m_seat = nullptr;
    m_registry = nullptr;
    m_queue = nullptr;
    m_display = nullptr;
    m_wake = -1;
  }

  wl_display* m_display = nullptr;
  wl_event_queue* m_queue = nullptr;
  wl_registry* m_registry = nullptr;
  wl_seat* m_seat = nullptr;
  std::uint32_t m_seatVersion = 0;
  wl_pointer* m_pointer = nullptr;
  wl_keyboard* m_keyboard = nullptr;
  zwp_input_timestamps_manager_v1* m_timestampsManager = nullptr;
  Timestamps m_pointerNs, m_keyboardNs;
  int m_wake = -1;  // the thread's eventfd, which Stop writes to end its wait
  ListenerThread m_listening;
  ArrivalBook m_heard;
};

WaylandArrivalListener& Listener() {
  static WaylandArrivalListener listener;
  return listener;
}

}  // namespace

bool StartWaylandArrivalListener(wl_display* display) {
  if (Listener().Running()) return true;
  return display != nullptr && Listener().Start(display);
}

void StopWaylandArrivalListener() {
  if (Listener().Running()) Listener().Stop();
}

std::optional<std::int64_t> WaylandArrivalOf(RawInput kind, unsigned code, std::uint32_t eventTime) {
  return Listener().Heard().Find(kind, code, eventTime);
}

}  // namespace platform
