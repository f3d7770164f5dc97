// A child taking part in an experiment, played by an X client of its own
// beside the program, and a recording program listening to the markers, in
// one: it hears every S and E key-down in the X server, as an eye tracker or
// EEG recorder would, and answers through XTest, as a mouse would.
//
//   brenzil-test-participant LOG TRIALS [SEED [WINDOW]]
//
// At each fixation it presses space after a short pause (again after 1.5 s
// if no picture marker followed: a key that came during the blank is lost);
// on each probe marker (E) it waits 150–600 ms and clicks the left or the
// right button, held 80 ms. After TRIALS answers it presses Esc at the next
// fixation and ends. LOG gets one line per event, times in nanoseconds of
// CLOCK_MONOTONIC:
//   key S|E RECEIVED_NS SERVER_MS   a marker key-down as this client read it,
//                                   and the X server's time of it (ms)
//   click TRIAL left|right NS       a press handed to the X server (just before
//                                   it was written and flushed)
//   button 1|3 RECEIVED_NS SERVER_MS  a button press (its own) as the X server
//                                   handed it out to the clients that listen
//   continue NS / escape NS         the space or Esc key-down handed over
// With WINDOW (the experiment window's X id) it also listens, as any X
// client may, to the X Present extension's completion events of that
// window, from the moment it logs
//   listening NS
// on, one line per frame the server showed there:
//   shown SERIAL UST_NS MSC RECEIVED_NS  the server's stamp (UST, µs of
//                                   CLOCK_MONOTONIC, in ns) and frame count
// Exit status 0 when it got through, 1 when the program stopped answering.
// A test tool: it talks to the X server directly and is no part of the program.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>
#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kFirstPause = 500 * kMs;  // before the first space
constexpr std::int64_t kTapHold = 50 * kMs;      // space and Esc
constexpr std::int64_t kClickHold = 80 * kMs;    // a child's click
constexpr std::int64_t kBlank = 1000 * kMs;      // the screen after an answer
constexpr std::int64_t kRetryContinue = 1500 * kMs;
constexpr std::int64_t kMarkerTimeout = 10'000 * kMs;
constexpr unsigned kLeftButton = 1;
constexpr unsigned kRightButton = 3;

std::int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

struct KeyCodes {
  KeyCode space, escape, s, e;
};

// The completion events of the program's presents to one window, on a
// connection of this client's own.
class PresentListener {
 public:
  // False when there is no Present or no such window.
  bool Listen(xcb_window_t window, std::FILE* log) {
    m_log = log;
    m_c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_c)) return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_c, &xcb_present_id);
    if (extension == nullptr || !extension->present) return false;
    std::free(xcb_present_query_version_reply(m_c, xcb_present_query_version(m_c, 1, 0), nullptr));
    const std::uint32_t eventId = xcb_generate_id(m_c);
    m_special = xcb_register_for_special_xge(m_c, &xcb_present_id, eventId, nullptr);
    xcb_generic_error_t* error = xcb_request_check(
        m_c, xcb_present_select_input_checked(m_c, eventId, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY));
    if (error != nullptr) {
      std::free(error);
      return false;
    }
    std::fprintf(m_log, "listening %lld\n", static_cast<long long>(MonotonicNs()));
    return true;
  }
  int Fd() const { return m_special != nullptr ? xcb_get_file_descriptor(m_c) : -1; }

  void Drain() {
    if (m_special == nullptr) return;
    while (xcb_generic_event_t* event = xcb_poll_for_special_event(m_c, m_special)) {
      const std::int64_t received = MonotonicNs();
      const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
      if (complete->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
          complete->kind == XCB_PRESENT_COMPLETE_KIND_PIXMAP && complete->mode != XCB_PRESENT_COMPLETE_MODE_SKIP) {
        std::fprintf(m_log, "shown %u %lld %llu %lld\n", complete->serial, static_cast<long long>(complete->ust) * 1000,
                     static_cast<unsigned long long>(complete->msc), static_cast<long long>(received));
      }
      std::free(event);
    }
  }

 private:
  std::FILE* m_log = nullptr;
  xcb_connection_t* m_c = nullptr;
  xcb_special_event_t* m_special = nullptr;
};

class Participant {
 public:
  Participant(Display* display, std::FILE* log, int trials, unsigned seed, PresentListener& frames)
      : m_display(display),
        m_frames(frames),
        m_log(log),
        m_trials(trials),
        m_random(seed),
        m_keys{XKeysymToKeycode(display, XK_space), XKeysymToKeycode(display, XK_Escape),
               XKeysymToKeycode(display, XK_s), XKeysymToKeycode(display, XK_e)} {}

  // Plays until Esc went out; false when a marker never came.
  bool Run() {
    Schedule(Step::Continue, MonotonicNs() + kFirstPause);
    while (m_step != Step::Done || m_held.kind != Held::Nothing) {
      WaitForEvents(m_held.kind == Held::Nothing ? m_dueNs : std::min(m_dueNs, m_held.dueNs));
      const std::int64_t now = MonotonicNs();
      if (m_held.kind != Held::Nothing && now >= m_held.dueNs) LetGo();
      if (m_step != Step::Done && now >= m_dueNs && !Act(now)) return false;
    }
    return true;
  }

 private:
  enum class Step { Continue, AwaitPicture, AwaitProbe, Answer, Stop, Done };

  // The key or button held down, and when to let it go.
  struct Held {
    enum Kind { Nothing, Key, Button } kind = Nothing;
    unsigned code = 0;
    std::int64_t dueNs = 0;
  };

  void Schedule(Step step, std::int64_t dueNs) {
    m_step = step;
    m_dueNs = dueNs;
  }

  // Reads every event that comes before `untilNs`.
  void WaitForEvents(std::int64_t untilNs) {
    pollfd fds[] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_frames.Fd(), POLLIN, 0}};
    const std::int64_t left = untilNs - MonotonicNs();
    if (XPending(m_display) == 0 && left > 0) poll(fds, 2, static_cast<int>((left + kMs - 1) / kMs));
    m_frames.Drain();
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      const std::int64_t received = MonotonicNs();
      XGenericEventCookie& cookie = event.xcookie;
      if (cookie.type != GenericEvent || !XGetEventData(m_display, &cookie)) continue;
      const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
      if (cookie.evtype == XI_RawKeyPress) Heard(static_cast<KeyCode>(raw->detail), received, raw->time);
      if (cookie.evtype == XI_RawButtonPress) {
        std::fprintf(m_log, "button %d %lld %lu\n", raw->detail, static_cast<long long>(received),
                     static_cast<unsigned long>(raw->time));
      }
      XFreeEventData(m_display, &cookie);
    }
  }

  void Heard(KeyCode key, std::int64_t receivedNs, Time serverMs) {
    if (key != m_keys.s && key != m_keys.e) return;
    std::fprintf(m_log, "key %c %lld %lu\n", key == m_keys.s ? 'S' : 'E', static_cast<long long>(receivedNs),
                 static_cast<unsigned long>(serverMs));
    const bool waitingForPicture = m_step == Step::Continue || m_step == Step::AwaitPicture;
    if (key == m_keys.s && waitingForPicture) Schedule(Step::AwaitProbe, receivedNs + kMarkerTimeout);
    if (key == m_keys.e && m_step == Step::AwaitProbe) Schedule(Step::Answer, receivedNs + m_delay(m_random) * kMs);
  }

  // Takes the action that is due; false when a marker did not come.
  bool Act(std::int64_t now) {
    switch (m_step) {
      case Step::Continue:
        Log("continue", Press(Held::Key, m_keys.space, kTapHold));
        Schedule(Step::AwaitPicture, now + kRetryContinue);
        break;
      case Step::AwaitPicture: Schedule(Step::Continue, now); break;
      case Step::AwaitProbe: return Missing("the probe marker (E)");
      case Step::Answer: Click(now); break;
      case Step::Stop:
        Log("escape", Press(Held::Key, m_keys.escape, kTapHold));
        Schedule(Step::Done, now);
        break;
      case Step::Done: break;
    }
    return true;
  }

  // The next fixation comes after the click and the blank; the last one is
  // stopped.
  void Click(std::int64_t now) {
    const unsigned button = m_side(m_random) ? kRightButton : kLeftButton;
    const std::int64_t pressed = Press(Held::Button, button, kClickHold);
    ++m_answered;
    std::fprintf(m_log, "click %d %s %lld\n", m_answered, button == kLeftButton ? "left" : "right",
                 static_cast<long long>(pressed));
    const std::int64_t fixation = now + kClickHold + kBlank + m_pause(m_random) * kMs;
    Schedule(m_answered < m_trials ? Step::Continue : Step::Stop, fixation);
  }

  bool Missing(const char* what) {
    std::fprintf(stderr, "brenzil-test-participant: %s did not come within %lld ms\n", what,
                 static_cast<long long>(kMarkerTimeout / kMs));
    return false;
  }

  void Log(const char* what, std::int64_t ns) { std::fprintf(m_log, "%s %lld\n", what, static_cast<long long>(ns)); }

  // Presses and holds the key or button; returns when the press was handed
  // to the X server, taken just before it is written: taken after, it could
  // be late by however long the X server, woken by the write, keeps this
  // client from its core.
  std::int64_t Press(Held::Kind kind, unsigned code, std::int64_t holdNs) {
    const std::int64_t pressed = MonotonicNs();
    Fake(kind, code, true);
    m_held = {kind, code, pressed + holdNs};
    return pressed;
  }
  void LetGo() {
    Fake(m_held.kind, m_held.code, false);
    m_held = {};
  }
  void Fake(Held::Kind kind, unsigned code, bool down) {
    if (kind == Held::Key) XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    if (kind == Held::Button) XTestFakeButtonEvent(m_display, code, down ? True : False, CurrentTime);
    XFlush(m_display);
  }

  Display* m_display;
  PresentListener& m_frames;
  std::FILE* m_log;
  int m_trials;
  std::mt19937 m_random;
  KeyCodes m_keys;
  std::uniform_int_distribution<int> m_delay{150, 600};  // ms from the probe marker to the click
  std::uniform_int_distribution<int> m_pause{300, 600};  // ms from the blank's end to the space
  std::bernoulli_distribution m_side{0.5};
  Step m_step = Step::Continue;
  std::int64_t m_dueNs = 0;
  Held m_held;
  int m_answered = 0;
};

// Every key-down and button press of the server's devices, as raw events on
// the root window: they come whichever window has the focus, XTest's among
// them.
bool ListenToInput(Display* display) {
  int opcode = 0, event = 0, error = 0, major = 2, minor = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return false;
  if (XIQueryVersion(display, &major, &minor) != Success) return false;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawButtonPress);
  XIEventMask mask{XIAllMasterDevices, sizeof bits, bits};
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  XSync(display, False);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: %s LOG TRIALS [SEED [WINDOW]]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  int xtest[4];
  if (display == nullptr || !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3]) ||
      !ListenToInput(display)) {
    std::fprintf(stderr, "brenzil-test-participant: no X server with XTest and XInput 2 on $DISPLAY\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[1], "w");
  if (log == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  // A line a write: the test watches the log while the run goes on. Each
  // stamp is taken before its line is written, so the write costs no time
  // that is measured.
  std::setvbuf(log, nullptr, _IOLBF, BUFSIZ);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1u;
  PresentListener frames;
  if (argc > 4 && !frames.Listen(static_cast<xcb_window_t>(std::strtoul(argv[4], nullptr, 0)), log)) {
    std::fprintf(stderr, "brenzil-test-participant: no Present completion events from window %s\n", argv[4]);
    return 2;
  }
  Participant participant(display, log, std::atoi(argv[2]), seed, frames);
  const bool done = participant.Run();
  std::fclose(log);
  XCloseDisplay(display);
  return done ? 0 : 1;
}
