// The arrival listener over Xlib and XInput 2. Like xtest_keys.cpp, this file
// includes Xlib and nothing of Qt: Xlib's macros (KeyPress, None, Bool, ...)
// clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/monotonic_clock.h"
#include "platform/time/thread_priority.h"
#include "platform/x11/input_arrival.h"

namespace platform {
namespace {

std::optional<RawInput> KindOf(int xiEventType) {
  switch (xiEventType) {
    case XI_RawKeyPress: return RawInput::KeyDown;
    case XI_RawKeyRelease: return RawInput::KeyUp;
    case XI_RawButtonPress: return RawInput::ButtonDown;
    case XI_RawButtonRelease: return RawInput::ButtonUp;
    default: return std::nullopt;
  }
}

// Raw events of every keyboard and pointer, whichever window they go to.
bool SelectRawInput(Display* display) {
  int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  if (XIQueryVersion(display, &major, &minor) != Success) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  for (const int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease})
    XISetMask(bits, type);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  return true;
}

class ArrivalListener {
 public:
  bool Running() const { return m_listening.Running(); }

  bool Start() {
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) return false;
    // Xlib would end the whole process from this thread when the X server
    // goes away; the program has its own orderly way out of that (the GUI
    // thread's connection breaks too), so this thread only stops listening.
    // Xlib's default handler of a broken connection exits by itself; this
    // one leaves it to each connection's exit handler: ours below, and the
    // default one (which exits) for every other connection.
    XSetIOErrorHandler([](Display*) { return 0; });
    m_lost.store(false);
    XSetIOErrorExitHandler(
        m_display, [](Display*, void* self) { static_cast<ArrivalListener*>(self)->m_lost.store(true); }, this);
    m_wake = m_listening.OpenWake();
    if (m_wake < 0 || !SelectRawInput(m_display)) {
      Close();
      return false;
    }
    m_listening.Run([this] { Listen(); });
    return true;
  }

  void Stop() {
    m_listening.Stop();
    Close();
    m_heard.Forget();
  }

  std::optional<std::int64_t> Find(RawInput kind, unsigned code, std::uint32_t serverTime) const {
    return m_heard.Find(kind, code, serverTime);
  }

 private:
  // Sleeps until the X server sends something or Stop wakes it.
  void Listen() {
    RaiseToRealTime(0);
    pollfd waits[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
      ReadEvents();
      if (m_lost.load()) return;
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
      if (waits[1].revents != 0) return;
    }
  }

  void ReadEvents() {
    while (!m_lost.load() && XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      const std::int64_t now = MonotonicNs();
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || !XGetEventData(m_display, &cookie)) continue;
      const std::optional<RawInput> kind = KindOf(cookie.evtype);
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      if (kind) m_heard.Remember(*kind, static_cast<unsigned>(raw->detail), static_cast<std::uint32_t>(raw->time), now);
      XFreeEventData(m_display, &cookie);
    }
  }

  void Close() {
    m_listening.CloseWake();
    // A connection the server broke is not closed: Xlib would only report
    // the broken connection again.
    if (m_display != nullptr && !m_lost.load()) XCloseDisplay(m_display);
    m_wake = -1;
    m_display = nullptr;
  }

  Display* m_display = nullptr;
  std::atomic<bool> m_lost{false};  // the X server went away
  int m_wake = -1;                  // the thread's eventfd, which Stop writes to end its wait
  ListenerThread m_listening;
  ArrivalBook m_heard;
};

// Never destroyed: when the X server goes away, the process ends from an
// exit handler while this thread may still be inside Xlib, and a destructor
// would join it or close its broken connection under it. The listener runs
// only during trials, which end before any orderly exit.
ArrivalListener& Listener() {
  static ArrivalListener* const listener = new ArrivalListener;
  return *listener;
}

}  // namespace

bool StartArrivalListener() { return Listener().Running() || Listener().Start(); }

void StopArrivalListener() {
  if (Listener().Running()) Listener().Stop();
}

std::optional<std::int64_t> ArrivalOf(RawInput kind, unsigned code, std::uint32_t serverTime) {
  return Listener().Find(kind, code, serverTime);
}

}  // namespace platform
