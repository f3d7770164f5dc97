// The scripted compositor's seat: see compositor_seat.h.
#include "compositor_seat.h"

#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <vector>

namespace {

// One window of a client. The resources are borrowed from libwayland, so ToplevelDestroyed must
// drop the entry when the toplevel goes; the title is empty until ToplevelTitled sets it.
struct Toplevel {
  wl_resource* toplevel;
  wl_resource* surface;
  std::string title;
};

// A named rectangle, in pixels of the shown buffer, that BufferShown reports as lit or dark. It
// may reach past the buffer's edges.
struct Watch {
  std::string name;
  int x, y, w, h;
};

// Set by StartScriptedInput; Serial and the flushes after each command depend on it.
wl_display* g_display = nullptr;
// Empty means no scripted input: toplevels are still recorded, but none gets the focus.
std::string g_inputPath;
std::vector<Watch> g_watches;
std::vector<Toplevel> g_toplevels;  // oldest first
// The live pointers and keyboards of all clients together, so each send first picks those of the
// focused client. Forget takes them out when they are destroyed.
std::vector<wl_resource*> g_pointers, g_keyboards;
wl_resource* g_focus = nullptr;  // the wl_surface with keyboard and pointer focus
double g_x = 0, g_y = 0;         // the pointer, on the focused surface
std::string g_pending;           // a command line not yet ended

std::int64_t MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before the multiplication, so that the product is made in 64 bits.
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Event times are CLOCK_MONOTONIC milliseconds, as a desktop's own seat
// stamps them (the kernel's event time).
std::uint32_t EventMs(std::int64_t ns) { return static_cast<std::uint32_t>(ns / 1'000'000); }

std::uint32_t Serial() { return wl_display_next_serial(g_display); }

// Flushed line by line, since output to a pipe is otherwise held back and a test waiting for the
// line would not see it.
void Log(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string TitleOf(wl_resource* surface) {
  for (const Toplevel& t : g_toplevels)
    if (t.surface == surface) return t.title;
  return "?";
}

// An event may only name a surface of the client it goes to, so this is asked before each event
// about the focused surface.
bool SameClient(wl_resource* a, wl_resource* b) { return wl_resource_get_client(a) == wl_resource_get_client(b); }

void EnterPointer(wl_resource* p) {
  wl_pointer_send_enter(p, Serial(), g_focus, wl_fixed_from_double(g_x), wl_fixed_from_double(g_y));
  // Clients that bound an older version do not know the frame event; newer ones wait for it before
  // acting on the events before it.
  if (wl_resource_get_version(p) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(p);
}

void EnterKeyboard(wl_resource* k) {
  // The list of held keys is empty: a key pressed before the focus came is not reported as down.
  // The modifiers, none held, follow the enter event as the protocol asks.
  wl_array keys;
  wl_array_init(&keys);
  wl_keyboard_send_enter(k, Serial(), g_focus, &keys);
  wl_array_release(&keys);
  wl_keyboard_send_modifiers(k, Serial(), 0, 0, 0, 0);
}

// Focus on the newest toplevel, told to the pointers and keyboards of its
// client; the one that had it is left first.
void Refocus() {
  wl_resource* wanted = g_toplevels.empty() ? nullptr : g_toplevels.back().surface;
  // Makes repeated calls harmless: a surface that keeps the focus gets no second enter.
  if (wanted == g_focus) return;
  // The leave events name the old surface, so they go out before g_focus changes.
  if (g_focus != nullptr) {
    for (wl_resource* p : g_pointers)
      if (SameClient(p, g_focus)) wl_pointer_send_leave(p, Serial(), g_focus);
    for (wl_resource* k : g_keyboards)
      if (SameClient(k, g_focus)) wl_keyboard_send_leave(k, Serial(), g_focus);
  }
  g_focus = wanted;
  if (g_focus == nullptr) return;
  for (wl_resource* p : g_pointers)
    if (SameClient(p, g_focus)) EnterPointer(p);
  for (wl_resource* k : g_keyboards)
    if (SameClient(k, g_focus)) EnterKeyboard(k);
  Log("focus " + TitleOf(g_focus));
}

// --- the keymap every keyboard gets: xkbcommon's default (evdev, pc105, us) ---

std::string Keymap() {
  // Built once and kept. If building fails the text stays empty, and the next keyboard tries
  // again.
  static std::string text;
  if (!text.empty()) return text;
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{};
  xkb_keymap* keymap =
      context != nullptr ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
  if (keymap != nullptr) {
    // The string belongs to the caller, who must free it.
    char* s = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    text = s;
    std::free(s);
    xkb_keymap_unref(keymap);
  }
  if (context != nullptr) xkb_context_unref(context);
  return text;
}

void SendKeymap(wl_resource* keyboard) {
  const std::string text = Keymap();
  const int fd = memfd_create("brenzil-keymap", MFD_CLOEXEC);
  // The terminating zero is written and counted in the size sent, as the client maps the file and
  // reads the keymap as a C string.
  if (fd < 0 || write(fd, text.c_str(), text.size() + 1) != static_cast<ssize_t>(text.size() + 1)) {
    std::fprintf(stderr, "brenzil-test-compositor: no keymap\n");
    if (fd >= 0) close(fd);
    return;
  }
  wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(text.size() + 1));
  // libwayland duplicates the descriptor when it queues the event, so this one can be closed at
  // once.
  close(fd);
}

// --- wl_seat, wl_pointer, wl_keyboard ---

void Release(wl_client*, wl_resource* r) { wl_resource_destroy(r); }

// The destroy handler of both kinds, run on a release request and also when the client
// disconnects. A resource is in one of the two lists, and erasing it from the other does nothing.
void Forget(wl_resource* r) {
  std::erase(g_pointers, r);
  std::erase(g_keyboards, r);
}

// Requests with nothing to do still need a handler, as libwayland calls through this table.
const struct wl_pointer_interface kPointer = {
    .set_cursor = [](wl_client*, wl_resource*, std::uint32_t, wl_resource*, std::int32_t, std::int32_t) {},
    .release = Release,
};
const struct wl_keyboard_interface kKeyboard = {.release = Release};

const struct wl_seat_interface kScriptedSeat = {
    .get_pointer =
        [](wl_client* c, wl_resource* seat, std::uint32_t id) {
          // Takes the version the client bound the seat with, which the version checks before
          // frame events rely on.
          wl_resource* p = wl_resource_create(c, &wl_pointer_interface, wl_resource_get_version(seat), id);
          wl_resource_set_implementation(p, &kPointer, nullptr, Forget);
          g_pointers.push_back(p);
          // A pointer made after its window got the focus has missed Refocus, so it is told here.
          if (g_focus != nullptr && SameClient(p, g_focus)) EnterPointer(p);
        },
    .get_keyboard =
        [](wl_client* c, wl_resource* seat, std::uint32_t id) {
          wl_resource* k = wl_resource_create(c, &wl_keyboard_interface, wl_resource_get_version(seat), id);
          wl_resource_set_implementation(k, &kKeyboard, nullptr, Forget);
          g_keyboards.push_back(k);
          // Sent before any enter or key event, since the client needs the keymap to make sense of
          // key codes.
          SendKeymap(k);
          // No repeat: a held key gives one key-down, as the tests want.
          if (wl_resource_get_version(k) >= WL_KEYBOARD_REPEAT_INFO_SINCE_VERSION)
            wl_keyboard_send_repeat_info(k, 0, 0);
          if (g_focus != nullptr && SameClient(k, g_focus)) EnterKeyboard(k);
        },
    .get_touch = [](wl_client*, wl_resource*, std::uint32_t) {},
    .release = Release,
};

// --- the commands ---

void SendKey(std::uint32_t code, bool down) {
  // Taken once, before sending, so that the event and the log line tell of the same moment:
  // 5123456789 ns goes out as 5123 ms and is logged in full.
  const std::int64_t now = MonotonicNs();
  for (wl_resource* k : g_keyboards)
    if (g_focus != nullptr && SameClient(k, g_focus))
      wl_keyboard_send_key(k, Serial(), EventMs(now), code,
                           down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
  // Pushes the event to the clients before the log says it was sent, without waiting for the event
  // loop's next turn.
  wl_display_flush_clients(g_display);
  Log("sent key " + std::to_string(code) + (down ? " down " : " up ") + std::to_string(now));
}

void SendButton(const std::string& which, bool down) {
  // Any word other than "right" means the left button.
  const std::uint32_t button = which == "right" ? BTN_RIGHT : BTN_LEFT;
  const std::int64_t now = MonotonicNs();
  for (wl_resource* p : g_pointers) {
    if (g_focus == nullptr || !SameClient(p, g_focus)) continue;
    wl_pointer_send_button(p, Serial(), EventMs(now), button,
                           down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    if (wl_resource_get_version(p) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(p);
  }
  wl_display_flush_clients(g_display);
  Log("sent button " + which + (down ? " down " : " up ") + std::to_string(now));
}

void Move(double x, double y) {
  // Kept even with no window focused: EnterPointer gives this position to the next surface that
  // gets the focus.
  g_x = x;
  g_y = y;
  const std::uint32_t ms = EventMs(MonotonicNs());
  for (wl_resource* p : g_pointers) {
    if (g_focus == nullptr || !SameClient(p, g_focus)) continue;
    wl_pointer_send_motion(p, ms, wl_fixed_from_double(x), wl_fixed_from_double(y));
    if (wl_resource_get_version(p) >= WL_POINTER_FRAME_SINCE_VERSION) wl_pointer_send_frame(p);
  }
  wl_display_flush_clients(g_display);
}

// Runs one line of up to three words, such as "key 30 down", "button left up" or "move 120 80.5".
// For keys and buttons a third word other than "down" is a release; an empty line does nothing.
void Command(const std::string& line) {
  std::istringstream words(line);
  std::string verb, a, b;
  words >> verb >> a >> b;
  if (verb == "key") {
    SendKey(static_cast<std::uint32_t>(std::stoul(a)), b == "down");
  } else if (verb == "button") {
    SendButton(a, b == "down");
  } else if (verb == "move") {
    Move(std::stod(a), std::stod(b));
  } else if (!verb.empty()) {
    std::fprintf(stderr, "brenzil-test-compositor: unknown command %s\n", line.c_str());
  }
}

int OnInput(int fd, std::uint32_t, void*) {
  char chunk[512];
  // The descriptor does not block, so this reads until nothing is left and then returns to the
  // event loop.
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    g_pending.append(chunk, static_cast<std::size_t>(got));
  }
  // Only ended lines are run. If "key 30 do" arrives first and "wn" with its line end later, the
  // first part waits in g_pending and the command runs once, whole.
  for (std::size_t end; (end = g_pending.find('\n')) != std::string::npos;) {
    const std::string line = g_pending.substr(0, end);
    g_pending.erase(0, end + 1);
    Command(line);
  }
  return 0;
}

// True when one pixel of the rectangle has a colour channel above 0x40. Pixels are read as 32 bits
// with the colours in the low three bytes and the top byte ignored: 0xFF404040 is dark, 0xFF410000
// is lit.
bool Lit(const wl_shm_buffer* shm, const void* data, const Watch& w) {
  const int width = wl_shm_buffer_get_width(const_cast<wl_shm_buffer*>(shm));
  const int height = wl_shm_buffer_get_height(const_cast<wl_shm_buffer*>(shm));
  const int stride = wl_shm_buffer_get_stride(const_cast<wl_shm_buffer*>(shm));
  // Clipped to the buffer: a rectangle with x = -5 and w = 10 covers columns 0 to 4, and one
  // wholly outside has no pixels and is dark.
  for (int y = std::max(0, w.y); y < std::min(height, w.y + w.h); ++y) {
    // The stride is in bytes, so the row is found through a char pointer before it is read as
    // pixels.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(data) + std::ptrdiff_t{y} * stride);
    for (int x = std::max(0, w.x); x < std::min(width, w.x + w.w); ++x) {
      const std::uint32_t p = row[x];
      if (((p >> 16) & 0xFF) > 0x40 || ((p >> 8) & 0xFF) > 0x40 || (p & 0xFF) > 0x40) return true;
    }
  }
  return false;
}

}  // namespace

// Takes one option with its value and returns whether it was used; a missing value, another option
// or a malformed rectangle gives false. A repeated --input replaces the path, while each --watch
// adds a rectangle.
bool SeatArgument(const std::string& arg, const char* value) {
  if (value == nullptr) return false;
  if (arg == "--input") {
    g_inputPath = value;
    return true;
  }
  if (arg == "--watch") {
    Watch w;
    const std::string spec = value;
    const std::size_t equals = spec.find('=');
    // The form is name=x,y,w,h, as in "left=10,20,300,200", split at the first "=".
    if (equals == std::string::npos ||
        std::sscanf(spec.c_str() + equals + 1, "%d,%d,%d,%d", &w.x, &w.y, &w.w, &w.h) != 4)
      return false;
    w.name = spec.substr(0, equals);
    g_watches.push_back(w);
    return true;
  }
  return false;
}

bool ScriptedInput() { return !g_inputPath.empty(); }

void BindScriptedSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
  wl_resource* r = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kScriptedSeat, nullptr, nullptr);
  // Tells the client what it may ask for; touch is not offered, which is why get_touch makes
  // nothing.
  wl_seat_send_capabilities(r, WL_SEAT_CAPABILITY_POINTER | WL_SEAT_CAPABILITY_KEYBOARD);
  if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(r, "seat0");
}

void StartScriptedInput(wl_display* display) {
  // Kept even without scripted input. The options must have been read by now, as the path decides
  // whether the FIFO is opened.
  g_display = display;
  if (!ScriptedInput()) return;
  // Opened for writing too, so that the FIFO never reads as ended when a
  // writer closes it.
  const int fd = open(g_inputPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "brenzil-test-compositor: cannot open %s\n", g_inputPath.c_str());
    return;
  }
  // Commands run on the event loop between the clients' requests, so the lists here need no lock.
  wl_event_loop_add_fd(wl_display_get_event_loop(display), fd, WL_EVENT_READABLE, OnInput, nullptr);
}

void ToplevelCreated(wl_resource* toplevel, wl_resource* surface) {
  // Added at the end, which makes it the newest and so the one Refocus chooses.
  g_toplevels.push_back({toplevel, surface, ""});
  if (ScriptedInput()) Refocus();
}

void ToplevelTitled(wl_resource* toplevel, const char* title) {
  for (Toplevel& t : g_toplevels) {
    if (t.toplevel != toplevel) continue;
    t.title = title;
    // The focus came when the toplevel was created, before it had a title, so the line is printed
    // again with the name a test can look for.
    if (ScriptedInput() && t.surface == g_focus) Log("focus " + t.title);
  }
}

void ToplevelDestroyed(wl_resource* toplevel) {
  for (auto it = g_toplevels.begin(); it != g_toplevels.end(); ++it) {
    if (it->toplevel != toplevel) continue;
    if (ScriptedInput()) Log("gone " + it->title);
    // A destroyed role's surface is told nothing more.
    if (it->surface == g_focus) g_focus = nullptr;
    g_toplevels.erase(it);
    // The erase has made the iterator invalid, so the loop must end here.
    break;
  }
  // With g_focus cleared above, this sends no leave event and gives the focus to the newest
  // toplevel left. If another one was destroyed, the focus stays where it was.
  if (ScriptedInput()) Refocus();
}

void BufferShown(wl_resource* buffer, std::int64_t whenNs) {
  if (g_watches.empty() || buffer == nullptr) return;
  wl_shm_buffer* shm = wl_shm_buffer_get(buffer);
  // A buffer that is not shared memory has no pixels to read here, and no line is printed for it.
  if (shm == nullptr) return;
  // The pixels may be read only between begin and end: libwayland then survives a client that
  // shrinks the memory behind the buffer meanwhile.
  wl_shm_buffer_begin_access(shm);
  const void* data = wl_shm_buffer_get_data(shm);
  std::string line = "shown " + std::to_string(whenNs) + " " + std::to_string(wl_shm_buffer_get_width(shm)) + "x" +
                     std::to_string(wl_shm_buffer_get_height(shm));
  // Gives a line such as "shown 5000000 800x600 left=lit right=dark", the watches in the order
  // they were given.
  for (const Watch& w : g_watches) line += " " + w.name + (Lit(shm, data, w) ? "=lit" : "=dark");
  wl_shm_buffer_end_access(shm);
  Log(line);
}
