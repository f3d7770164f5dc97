// A Wayland compositor for the person tests, run in place of a desktop's:
// it offers the globals Qt's wayland platform needs (compositor,
// subcompositor, shm, one output, xdg-shell, a seat with nothing on it) and
// presentation-time, draws nothing, and keeps a 60 Hz vertical blank of its
// own from a timerfd. Each surface's commits are latched at the next blank;
// the feedback of a latched commit is answered there with the blank's time,
// its count and the flags the test asked for, and a commit superseded before
// its blank is discarded. What it answers is scripted on the command line:
//
//   --socket NAME          the socket's name in XDG_RUNTIME_DIR (required)
//   --flags LIST           comma-separated vsync,hw-clock,hw-completion,
//                          zero-copy, or none (default: the first three)
//   --clock monotonic|monotonic-raw   the presentation clock (default monotonic)
//   --late-every N         every Nth blank latches nothing: its commits wait
//                          for the next one, as when a compositor misses a flip
//   --seq zero             every feedback says refresh count 0, as an output
//                          without a counter does
//   --no-presentation      no wp_presentation global
//   --silent               feedback is never answered
//   --input FIFO, --watch NAME=X,Y,W,H   a seat with scripted input and what
//                          it shows (compositor_seat.h)
//
// It prints "ready" on stdout once clients can connect, and ends on SIGTERM.
// A test double, like the fake Present device: it only says what the test
// told it to.
#include <sys/timerfd.h>
#include <wayland-server.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "compositor_seat.h"
#include "presentation-time-server-protocol.h"
#include "xdg-shell-server-protocol.h"

namespace {

// Client requests gather in a surface's pending state; a commit moves that state on to a waiting
// one, and the timer-driven blank moves it from there to what is shown, answering feedback and
// frame callbacks on the way. The surfaces, the script and the blank counter are globals shared by
// the handlers, which run in turn on the display's event loop, so there is no locking. The command
// line has to be read before the globals are created, because the script decides which of them are
// offered and what they say. Shell events and shown buffers are also passed to the scripted seat.
constexpr std::int64_t kRefreshNs = 16'666'667;
// Counts start well above zero, so a normal count cannot be mistaken for the 0 that --seq zero
// sends: blank 1 is reported as 1001.
constexpr std::int64_t kFirstSeq = 1000;
constexpr int kWidth = 1920, kHeight = 1080;

// Filled by ReadScript before the display exists and only read afterwards. The initial values here
// are the defaults for options that are not given.
struct Script {
  std::uint32_t flags = WP_PRESENTATION_FEEDBACK_KIND_VSYNC | WP_PRESENTATION_FEEDBACK_KIND_HW_CLOCK |
                        WP_PRESENTATION_FEEDBACK_KIND_HW_COMPLETION;
  clockid_t clock = CLOCK_MONOTONIC;
  // 0 means that no blank is late.
  std::int64_t lateEvery = 0;
  bool zeroSeq = false;
  bool presentation = true;
  bool silent = false;
  std::string socket;
};

Script g_script;
std::int64_t g_epochNs = 0;        // CLOCK_MONOTONIC of blank 0
std::int64_t g_clockOffsetNs = 0;  // presentation clock less CLOCK_MONOTONIC
// Number of the last blank the timer counted. The timer first fires one refresh after the epoch,
// so the first blank handled is at least 1.
std::int64_t g_blank = 0;

std::int64_t Now(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A buffer a surface state refers to; forgotten when the client destroys it.
struct BufferRef {
  // Non-null exactly while the listener below is linked into that buffer's destroy list; Clear
  // relies on this to know whether there is a link to remove.
  wl_resource* buffer = nullptr;
  // Linked by address into the buffer's own list, so a BufferRef must not be copied or moved while
  // it refers to a buffer. The surfaces that hold them are allocated singly on the heap and stay
  // put.
  wl_listener destroyed{};
  void Set(wl_resource* b) {
    // Unlinks from the old buffer first: adding a listener that is still in another list would
    // corrupt both lists. Setting the same buffer again is fine for the same reason.
    Clear();
    buffer = b;
    if (b == nullptr) return;
    destroyed.notify = [](wl_listener* l, void*) {
      BufferRef* self = wl_container_of(l, self, destroyed);
      // The link is taken out here and the pointer set to null, so a later Clear does not remove
      // it a second time.
      wl_list_remove(&self->destroyed.link);
      self->buffer = nullptr;
    };
    wl_resource_add_destroy_listener(b, &destroyed);
  }
  void Clear() {
    if (buffer != nullptr) wl_list_remove(&destroyed.link);
    buffer = nullptr;
  }
  // Hands the buffer over and stops watching it. The caller has to store it in another BufferRef
  // if it must still notice the buffer's destruction.
  wl_resource* Take() {
    wl_resource* b = buffer;
    Clear();
    return b;
  }
};

// What one or more commits ask for. With attached true and no buffer, the client has detached its
// content; with attached false, the commit leaves the content as it was.
struct State {
  bool attached = false;  // a buffer (or none) was attached
  BufferRef buffer;
  std::vector<wl_resource*> feedbacks;
  std::vector<wl_resource*> frames;
};

// A buffer travels from pending to committed to current, and is watched by one of the three
// references at each stage. Deleted by SurfaceDestroyed, the destructor of its resource.
struct Surface {
  wl_resource* resource = nullptr;
  State pending;
  State committed;  // waiting for the next blank
  // Set by any commit, even one without a buffer, so that its feedback and frame callbacks are
  // answered at the next blank too.
  bool hasCommitted = false;
  BufferRef current;
};

// Owns the surfaces from create_surface until SurfaceDestroyed. ForgetCallback and Latch reach
// them through this list, so a surface has to leave it before it is deleted.
std::vector<Surface*> g_surfaces;

// Stops at the first match: a callback is put in a list once, and the erase has invalidated the
// iterator. A resource that is not in the list is ignored.
void RemoveFrom(std::vector<wl_resource*>& list, wl_resource* r) {
  for (auto it = list.begin(); it != list.end(); ++it)
    if (*it == r) {
      list.erase(it);
      return;
    }
}

// Feedback and frame callbacks forget themselves from whichever state holds
// them when the client destroys them first.
void ForgetCallback(wl_resource* r) {
  for (Surface* s : g_surfaces) {
    for (State* st : {&s->pending, &s->committed}) {
      RemoveFrom(st->feedbacks, r);
      RemoveFrom(st->frames, r);
    }
  }
}

void Discard(std::vector<wl_resource*>& feedbacks) {
  for (wl_resource* f : feedbacks) {
    wp_presentation_feedback_send_discarded(f);
    // Without this, destroying the resource would run ForgetCallback, which erases from the very
    // vector this loop is walking.
    wl_resource_set_destructor(f, nullptr);
    wl_resource_destroy(f);
  }
  feedbacks.clear();
}

// Answers the feedback of a state that reached the screen. The protocol carries seconds and count
// as two 32-bit halves each: 12,345,678,901 ns goes out as seconds 0 and 12 with 345,678,901 ns,
// and count 1001 as 0 and 1001.
void Presented(std::vector<wl_resource*>& feedbacks, std::int64_t whenNs, std::int64_t seq) {
  for (wl_resource* f : feedbacks) {
    if (!g_script.silent) {
      const auto sec = static_cast<std::uint64_t>(whenNs / 1'000'000'000);
      const auto s = static_cast<std::uint64_t>(seq);
      wp_presentation_feedback_send_presented(f, static_cast<std::uint32_t>(sec >> 32), static_cast<std::uint32_t>(sec),
                                              static_cast<std::uint32_t>(whenNs % 1'000'000'000), kRefreshNs,
                                              static_cast<std::uint32_t>(s >> 32), static_cast<std::uint32_t>(s),
                                              g_script.flags);
    }
    // The list is emptied below, so the resource no longer needs to take itself out of it. With
    // --silent it stays alive but unanswered, and the client goes on waiting.
    wl_resource_set_destructor(f, nullptr);
    if (!g_script.silent) wl_resource_destroy(f);
  }
  feedbacks.clear();
}

// --- wl_surface ---

void SurfaceCommit(wl_client*, wl_resource* r) {
  auto* s = static_cast<Surface*>(wl_resource_get_user_data(r));
  if (s->hasCommitted) {
    // Superseded before its blank: never shown.
    Discard(s->committed.feedbacks);
  }
  // A commit without an attach leaves a buffer that is already waiting in place, so it is still
  // shown at the next blank.
  if (s->pending.attached) {
    // The waiting buffer will never reach the screen, so the client gets it back now. If the same
    // buffer was attached again, it is still in use and must not be released.
    if (s->hasCommitted && s->committed.attached && s->committed.buffer.buffer != nullptr &&
        s->committed.buffer.buffer != s->pending.buffer.buffer)
      wl_buffer_send_release(s->committed.buffer.buffer);
    s->committed.attached = true;
    s->committed.buffer.Set(s->pending.buffer.Take());
  }
  s->pending.attached = false;
  // The waiting feedback list is empty by now, through the discard above or the last blank, so it
  // ends up with this commit's feedback only. The frame list may still hold older callbacks.
  for (wl_resource* f : s->pending.feedbacks) s->committed.feedbacks.push_back(f);
  for (wl_resource* f : s->pending.frames) s->committed.frames.push_back(f);
  s->pending.feedbacks.clear();
  s->pending.frames.clear();
  s->hasCommitted = true;
}

// Runs when the client destroys the surface and also when it disconnects. Callbacks still waiting
// are ended here, as no blank will reach them once the surface has left the list.
void SurfaceDestroyed(wl_resource* r) {
  auto* s = static_cast<Surface*>(wl_resource_get_user_data(r));
  for (State* st : {&s->pending, &s->committed}) {
    Discard(st->feedbacks);
    for (wl_resource* f : st->frames) {
      // Keeps ForgetCallback from erasing from the list under this loop; the surface is still in
      // g_surfaces at this point.
      wl_resource_set_destructor(f, nullptr);
      wl_resource_destroy(f);
    }
    st->frames.clear();
    // Takes the listener out of the buffer's list. The buffer can outlive the surface, and its
    // destruction would otherwise call into freed memory.
    st->buffer.Clear();
  }
  s->current.Clear();
  for (auto it = g_surfaces.begin(); it != g_surfaces.end(); ++it)
    if (*it == s) {
      g_surfaces.erase(it);
      break;
    }
  delete s;
}

// Shared by the destroy and release requests. The cleanup that belongs to an object runs in the
// destructor its resource was given, so it also happens when a client simply goes away.
void Destroy(wl_client*, wl_resource* r) { wl_resource_destroy(r); }

const struct wl_surface_interface kSurface = {
    .destroy = Destroy,
    .attach =
        [](wl_client*, wl_resource* r, wl_resource* buffer, int32_t, int32_t) {
          auto* s = static_cast<Surface*>(wl_resource_get_user_data(r));
          // Recorded separately from the buffer because a null buffer is a valid attach: it takes
          // the content away.
          s->pending.attached = true;
          s->pending.buffer.Set(buffer);
        },
    .damage = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .frame =
        [](wl_client* c, wl_resource* r, uint32_t id) {
          auto* s = static_cast<Surface*>(wl_resource_get_user_data(r));
          wl_resource* cb = wl_resource_create(c, &wl_callback_interface, 1, id);
          // The destructor is the only handler needed, as a wl_callback has no requests. It covers
          // a client that leaves before the blank answers it.
          wl_resource_set_implementation(cb, nullptr, nullptr, ForgetCallback);
          s->pending.frames.push_back(cb);
        },
    .set_opaque_region = [](wl_client*, wl_resource*, wl_resource*) {},
    .set_input_region = [](wl_client*, wl_resource*, wl_resource*) {},
    .commit = SurfaceCommit,
    .set_buffer_transform = [](wl_client*, wl_resource*, int32_t) {},
    .set_buffer_scale = [](wl_client*, wl_resource*, int32_t) {},
    .damage_buffer = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .offset = [](wl_client*, wl_resource*, int32_t, int32_t) {},
};

// --- wl_compositor, wl_region ---

const struct wl_region_interface kRegion = {
    .destroy = Destroy,
    .add = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .subtract = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
};

const struct wl_compositor_interface kCompositor = {
    .create_surface =
        [](wl_client* c, wl_resource* r, uint32_t id) {
          // Owned by the resource from here on: the pointer is its user data, and SurfaceDestroyed
          // deletes it.
          auto* s = new Surface;
          s->resource = wl_resource_create(c, &wl_surface_interface, wl_resource_get_version(r), id);
          wl_resource_set_implementation(s->resource, &kSurface, s, SurfaceDestroyed);
          g_surfaces.push_back(s);
        },
    .create_region =
        [](wl_client* c, wl_resource* r, uint32_t id) {
          wl_resource* region = wl_resource_create(c, &wl_region_interface, wl_resource_get_version(r), id);
          wl_resource_set_implementation(region, &kRegion, nullptr, nullptr);
        },
};

// --- wl_subcompositor: every subsurface is shown as its own commits come ---

const struct wl_subsurface_interface kSubsurface = {
    .destroy = Destroy,
    .set_position = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .place_above = [](wl_client*, wl_resource*, wl_resource*) {},
    .place_below = [](wl_client*, wl_resource*, wl_resource*) {},
    .set_sync = [](wl_client*, wl_resource*) {},
    .set_desync = [](wl_client*, wl_resource*) {},
};

// The parent and the child surface are not recorded, so a subsurface's commits go through
// SurfaceCommit and Latch like those of any other surface.
const struct wl_subcompositor_interface kSubcompositor = {
    .destroy = Destroy,
    .get_subsurface =
        [](wl_client* c, wl_resource* r, uint32_t id, wl_resource*, wl_resource*) {
          wl_resource* sub = wl_resource_create(c, &wl_subsurface_interface, wl_resource_get_version(r), id);
          wl_resource_set_implementation(sub, &kSubsurface, nullptr, nullptr);
        },
};

// --- xdg-shell: one size, the output's, or what the client asks ---

std::uint32_t g_serial = 0;

// Sends one complete configure sequence. The toplevel's size and state have to come first, since
// the xdg_surface event with the serial is what tells the client to apply them. A state of 0 sends
// an empty list.
void Configure(wl_resource* toplevel, wl_resource* xdgSurface, int w, int h, std::uint32_t state) {
  wl_array states;
  wl_array_init(&states);
  if (state != 0) *static_cast<std::uint32_t*>(wl_array_add(&states, sizeof(std::uint32_t))) = state;
  xdg_toplevel_send_configure(toplevel, w, h, &states);
  wl_array_release(&states);
  xdg_surface_send_configure(xdgSurface, ++g_serial);
}

// The toplevel's user data is its xdg_surface, set in get_toplevel, which is how the second event
// of the sequence finds its target.
void ConfigureFull(wl_resource* toplevel, std::uint32_t state) {
  Configure(toplevel, static_cast<wl_resource*>(wl_resource_get_user_data(toplevel)), kWidth, kHeight, state);
}

const struct xdg_toplevel_interface kToplevel = {
    .destroy = Destroy,
    .set_parent = [](wl_client*, wl_resource*, wl_resource*) {},
    .set_title = [](wl_client*, wl_resource* r, const char* title) { ToplevelTitled(r, title); },
    .set_app_id = [](wl_client*, wl_resource*, const char*) {},
    .show_window_menu = [](wl_client*, wl_resource*, wl_resource*, uint32_t, int32_t, int32_t) {},
    .move = [](wl_client*, wl_resource*, wl_resource*, uint32_t) {},
    .resize = [](wl_client*, wl_resource*, wl_resource*, uint32_t, uint32_t) {},
    .set_max_size = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .set_min_size = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .set_maximized = [](wl_client*, wl_resource* r) { ConfigureFull(r, XDG_TOPLEVEL_STATE_MAXIMIZED); },
    .unset_maximized = [](wl_client*, wl_resource* r) { ConfigureFull(r, 0); },
    .set_fullscreen = [](wl_client*, wl_resource* r, wl_resource*) { ConfigureFull(r, XDG_TOPLEVEL_STATE_FULLSCREEN); },
    .unset_fullscreen = [](wl_client*, wl_resource* r) { ConfigureFull(r, 0); },
    .set_minimized = [](wl_client*, wl_resource*) {},
};

// Positioners are accepted and their values dropped, since get_popup, which would use them, is
// refused.
const struct xdg_positioner_interface kPositioner = {
    .destroy = Destroy,
    .set_size = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .set_anchor_rect = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .set_anchor = [](wl_client*, wl_resource*, uint32_t) {},
    .set_gravity = [](wl_client*, wl_resource*, uint32_t) {},
    .set_constraint_adjustment = [](wl_client*, wl_resource*, uint32_t) {},
    .set_offset = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .set_reactive = [](wl_client*, wl_resource*) {},
    .set_parent_size = [](wl_client*, wl_resource*, int32_t, int32_t) {},
    .set_parent_configure = [](wl_client*, wl_resource*, uint32_t) {},
};

const struct xdg_surface_interface kXdgSurface = {
    .destroy = Destroy,
    .get_toplevel =
        [](wl_client* c, wl_resource* r, uint32_t id) {
          wl_resource* top = wl_resource_create(c, &xdg_toplevel_interface, wl_resource_get_version(r), id);
          // ToplevelDestroyed is the resource's destructor, so the seat hears of a toplevel that
          // goes away with its client as well as of one destroyed by request.
          wl_resource_set_implementation(top, &kToplevel, r, ToplevelDestroyed);
          // The xdg_surface's user data is the wl_surface it was made for. The seat learns of the
          // pair before the client is sent its first configure.
          ToplevelCreated(top, static_cast<wl_resource*>(wl_resource_get_user_data(r)));
          // A size of 0 by 0 leaves the choice to the client; the output's size is sent only when
          // it asks to be maximized or fullscreen, or to leave either state.
          Configure(top, r, 0, 0, 0);
        },
    .get_popup =
        [](wl_client*, wl_resource* r, uint32_t, wl_resource*, wl_resource*) {
          // A protocol error is fatal: the client's connection ends, so a pop-up shows up in a
          // test as a failure instead of a window that never appears.
          wl_resource_post_error(r, XDG_WM_BASE_ERROR_ROLE, "this compositor shows no pop-ups");
        },
    .set_window_geometry = [](wl_client*, wl_resource*, int32_t, int32_t, int32_t, int32_t) {},
    .ack_configure = [](wl_client*, wl_resource*, uint32_t) {},
};

const struct xdg_wm_base_interface kWmBase = {
    .destroy = Destroy,
    .create_positioner =
        [](wl_client* c, wl_resource* r, uint32_t id) {
          wl_resource* p = wl_resource_create(c, &xdg_positioner_interface, wl_resource_get_version(r), id);
          wl_resource_set_implementation(p, &kPositioner, nullptr, nullptr);
        },
    .get_xdg_surface =
        [](wl_client* c, wl_resource* r, uint32_t id, wl_resource* surface) {
          wl_resource* s = wl_resource_create(c, &xdg_surface_interface, wl_resource_get_version(r), id);
          wl_resource_set_implementation(s, &kXdgSurface, surface, nullptr);
        },
    .pong = [](wl_client*, wl_resource*, uint32_t) {},
};

// --- wl_output, wl_seat ---

const struct wl_output_interface kOutput = {.release = Destroy};

// Describes the output as soon as a client binds it. The physical size is in millimetres and the
// rate in thousandths of a hertz, so 60000 is 60 Hz. Scale and done exist from version 2 of the
// interface and must not be sent to an older binding.
void BindOutput(wl_client* c, void*, uint32_t version, uint32_t id) {
  wl_resource* r = wl_resource_create(c, &wl_output_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kOutput, nullptr, nullptr);
  wl_output_send_geometry(r, 0, 0, 520, 290, WL_OUTPUT_SUBPIXEL_UNKNOWN, "Brenzil", "scripted",
                          WL_OUTPUT_TRANSFORM_NORMAL);
  wl_output_send_mode(r, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, kWidth, kHeight, 60000);
  if (version >= 2) wl_output_send_scale(r, 1);
  if (version >= 2) wl_output_send_done(r);
}

const struct wl_seat_interface kSeat = {
    .get_pointer = [](wl_client*, wl_resource*, uint32_t) {},
    .get_keyboard = [](wl_client*, wl_resource*, uint32_t) {},
    .get_touch = [](wl_client*, wl_resource*, uint32_t) {},
    .release = Destroy,
};

void BindSeat(wl_client* c, void*, uint32_t version, uint32_t id) {
  wl_resource* r = wl_resource_create(c, &wl_seat_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kSeat, nullptr, nullptr);
  // No capability bits: the client is told of no pointer, keyboard or touch device.
  wl_seat_send_capabilities(r, 0);
  if (version >= 2) wl_seat_send_name(r, "seat0");
}

// --- wp_presentation ---

const struct wp_presentation_interface kPresentation = {
    .destroy = Destroy,
    .feedback =
        [](wl_client* c, wl_resource*, wl_resource* surface, uint32_t id) {
          // The feedback belongs to the surface's next commit, so it waits in the pending state
          // until SurfaceCommit moves it on.
          auto* s = static_cast<Surface*>(wl_resource_get_user_data(surface));
          wl_resource* f = wl_resource_create(c, &wp_presentation_feedback_interface, 1, id);
          wl_resource_set_implementation(f, nullptr, nullptr, ForgetCallback);
          s->pending.feedbacks.push_back(f);
        },
};

void BindPresentation(wl_client* c, void*, uint32_t version, uint32_t id) {
  wl_resource* r = wl_resource_create(c, &wp_presentation_interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, &kPresentation, nullptr, nullptr);
  // Tells the client which clock the stamps are in. It has to be the one g_clockOffsetNs was
  // computed for, or the times in Presented would be read against the wrong clock.
  wp_presentation_send_clock_id(r, static_cast<std::uint32_t>(g_script.clock));
}

// Bind handler for globals that send nothing on binding and keep no data per resource. Those with
// opening events have functions of their own.
template <auto* Implementation, const wl_interface* Interface>
void Bind(wl_client* c, void*, uint32_t version, uint32_t id) {
  wl_resource* r = wl_resource_create(c, Interface, static_cast<int>(version), id);
  wl_resource_set_implementation(r, Implementation, nullptr, nullptr);
}

// --- the vertical blank ---

// Every committed state is shown at this blank: its buffer replaces the
// last, whose client may have it back.
void Latch(std::int64_t blank) {
  // Computed from the blank's number and not read from a clock, so stamps lie exactly on the
  // refresh grid however late the loop wakes: blank 3 is the epoch plus 50,000,001 ns, plus the
  // clock offset.
  const std::int64_t whenNs = g_epochNs + blank * kRefreshNs + g_clockOffsetNs;
  const std::int64_t seq = g_script.zeroSeq ? 0 : kFirstSeq + blank;
  // Frame callbacks carry milliseconds of CLOCK_MONOTONIC whatever the presentation clock is, so
  // the offset is left out. The value wraps at 32 bits.
  const auto ms = static_cast<std::uint32_t>((g_epochNs + blank * kRefreshNs) / 1'000'000);
  for (Surface* s : g_surfaces) {
    if (!s->hasCommitted) continue;
    if (s->committed.attached) {
      // Null when the client detached its content. The old buffer is then released, current
      // becomes empty and BufferShown is called with null.
      wl_resource* next = s->committed.buffer.Take();
      // A buffer committed again while it is on screen stays in use, so it is not released.
      if (s->current.buffer != nullptr && s->current.buffer != next) wl_buffer_send_release(s->current.buffer);
      s->current.Set(next);
      BufferShown(next, whenNs);
    }
    s->committed.attached = false;
    Presented(s->committed.feedbacks, whenNs, seq);
    for (wl_resource* f : s->committed.frames) {
      wl_callback_send_done(f, ms);
      // As with feedback, the destructor is dropped so that the loop's own list is not changed
      // while it is walked.
      wl_resource_set_destructor(f, nullptr);
      wl_resource_destroy(f);
    }
    s->committed.frames.clear();
    s->hasCommitted = false;
  }
}

// Handles a tick of the timer. With --late-every 4, blanks 4 and 8 latch nothing, and what was
// committed for blank 4 is shown and stamped at blank 5.
int OnBlank(int fd, uint32_t, void* display) {
  std::uint64_t expirations = 0;
  if (read(fd, &expirations, sizeof expirations) != sizeof expirations) return 0;
  // The timer reports how many times it expired since the last read. If the loop was held up for
  // three periods, the count moves on by three and a single latch takes place, stamped with the
  // newest blank.
  g_blank += static_cast<std::int64_t>(expirations);
  const bool late = g_script.lateEvery > 0 && g_blank % g_script.lateEvery == 0;
  if (!late) Latch(g_blank);
  // Sends the answers out now, before the loop turns to its other ready sources.
  wl_display_flush_clients(static_cast<wl_display*>(display));
  return 0;
}

int OnTerminate(int, void* display) {
  wl_display_terminate(static_cast<wl_display*>(display));
  return 0;
}

// Returns false, after a message, for an unknown argument or a missing socket name. An option that
// lacks its value matches none of the branches here and falls through to SeatArgument with a null
// value.
bool ReadScript(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--no-presentation") {
      g_script.presentation = false;
    } else if (arg == "--silent") {
      g_script.silent = true;
    } else if (arg == "--seq" && value != nullptr) {
      g_script.zeroSeq = std::string(value) == "zero";
      ++i;
    } else if (arg == "--socket" && value != nullptr) {
      g_script.socket = value;
      ++i;
    } else if (arg == "--late-every" && value != nullptr) {
      // Text that is not a number reads as 0, which turns late blanks off.
      g_script.lateEvery = std::atoll(value);
      ++i;
    } else if (arg == "--clock" && value != nullptr) {
      g_script.clock = std::string(value) == "monotonic-raw" ? CLOCK_MONOTONIC_RAW : CLOCK_MONOTONIC;
      ++i;
    } else if (arg == "--flags" && value != nullptr) {
      // Commas at both ends let each name be searched for as a whole word, the first and the last
      // included: "vsync,zero-copy" becomes ",vsync,zero-copy,".
      const std::string list = std::string(",") + value + ",";
      // The defaults are dropped first, so the list replaces them. "none" matches no name and
      // leaves 0.
      g_script.flags = 0;
      if (list.find(",vsync,") != std::string::npos) g_script.flags |= WP_PRESENTATION_FEEDBACK_KIND_VSYNC;
      if (list.find(",hw-clock,") != std::string::npos) g_script.flags |= WP_PRESENTATION_FEEDBACK_KIND_HW_CLOCK;
      if (list.find(",hw-completion,") != std::string::npos)
        g_script.flags |= WP_PRESENTATION_FEEDBACK_KIND_HW_COMPLETION;
      if (list.find(",zero-copy,") != std::string::npos) g_script.flags |= WP_PRESENTATION_FEEDBACK_KIND_ZERO_COPY;
      ++i;
    } else if (SeatArgument(arg, value)) {
      ++i;
    } else {
      std::fprintf(stderr, "brenzil-test-compositor: unknown argument %s\n", arg.c_str());
      return false;
    }
  }
  if (g_script.socket.empty()) std::fprintf(stderr, "brenzil-test-compositor: --socket NAME is required\n");
  return !g_script.socket.empty();
}

}  // namespace

// Exits with 2 for bad arguments, 1 when the socket cannot be opened, and 0 after a signal has
// ended the loop.
int main(int argc, char** argv) {
  if (!ReadScript(argc, argv)) return 2;
  wl_display* display = wl_display_create();
  if (wl_display_add_socket(display, g_script.socket.c_str()) != 0) {
    std::fprintf(stderr, "brenzil-test-compositor: cannot listen on %s\n", g_script.socket.c_str());
    return 1;
  }
  wl_display_init_shm(display);
  wl_global_create(display, &wl_compositor_interface, 4, nullptr, Bind<&kCompositor, &wl_compositor_interface>);
  wl_global_create(display, &wl_subcompositor_interface, 1, nullptr,
                   Bind<&kSubcompositor, &wl_subcompositor_interface>);
  wl_global_create(display, &xdg_wm_base_interface, 3, nullptr, Bind<&kWmBase, &xdg_wm_base_interface>);
  wl_global_create(display, &wl_output_interface, 3, nullptr, BindOutput);
  // ScriptedInput depends on the arguments, so this choice is valid only after ReadScript.
  wl_global_create(display, &wl_seat_interface, 5, nullptr, ScriptedInput() ? BindScriptedSeat : BindSeat);
  StartScriptedInput(display);
  if (g_script.presentation) wl_global_create(display, &wp_presentation_interface, 1, nullptr, BindPresentation);

  // The blanks keep CLOCK_MONOTONIC's beat; a presentation clock of another
  // kind is stamped at the same instants, read through a fixed offset.
  g_clockOffsetNs = g_script.clock == CLOCK_MONOTONIC ? 0 : Now(g_script.clock) - Now(CLOCK_MONOTONIC);
  // Blank 0. The timer below is armed from this same value, which keeps its expirations and the
  // times Latch computes on one grid.
  g_epochNs = Now(CLOCK_MONOTONIC);
  const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  itimerspec spec{};
  spec.it_interval.tv_nsec = kRefreshNs;
  const std::int64_t first = g_epochNs + kRefreshNs;
  spec.it_value.tv_sec = first / 1'000'000'000;
  spec.it_value.tv_nsec = first % 1'000'000'000;
  // An absolute start time keeps the setup work between reading the epoch and arming the timer
  // from shifting the blanks.
  timerfd_settime(timer, TFD_TIMER_ABSTIME, &spec, nullptr);
  wl_event_loop* loop = wl_display_get_event_loop(display);
  wl_event_loop_add_fd(loop, timer, WL_EVENT_READABLE, OnBlank, display);
  // The loop delivers the signal as an ordinary callback, not in a signal handler, so calling into
  // the display there is allowed.
  wl_event_loop_add_signal(loop, SIGTERM, OnTerminate, display);
  wl_event_loop_add_signal(loop, SIGINT, OnTerminate, display);

  std::printf("ready\n");
  // Stdout to a pipe is buffered in blocks, so without the flush a waiting test would not see the
  // line.
  std::fflush(stdout);
  wl_display_run(display);
  // Clients go first, while the display still exists: this runs the resource destructors, which
  // free the surfaces and tell the seat about the toplevels.
  wl_display_destroy_clients(display);
  wl_display_destroy(display);
  return 0;
}
