#include "platform/gfx/wayland_completions.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "platform/monotonic_clock.h"
#include "platform/time/thread_priority.h"
#include "presentation-time-client-protocol.h"

namespace platform {
namespace {

// A frame that the compositor has not answered a second after its refresh
// was due will not be: its onset is unknown (sway 1.7 never answers).
constexpr std::int64_t kGiveUpNs = 1'000'000'000;
// How long after the blank before its refresh a frame aimed at a refresh
// is committed: after that blank it cannot be shown a refresh early, and it
// reaches the compositor a whole refresh less this before its own blank
// (weston composites 7 ms before a blank; the scripted compositor of the
// tests latches at the blank itself).
constexpr std::int64_t kAfterBlankNs = 1'000'000;

std::int64_t ClockNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

std::int64_t ToMonotonicNs(std::int64_t ns, clockid_t clock) {
  if (clock == CLOCK_MONOTONIC) return ns;
  // The other clock read between two reads of the monotonic one: the
  // offset is known to half their gap.
  const std::int64_t before = MonotonicNs();
  const std::int64_t other = ClockNs(clock);
  const std::int64_t after = MonotonicNs();
  return ns + (before + (after - before) / 2 - other);
}

// What a feedback's listener is given: the state stays until the thread has
// ended and every unanswered feedback has gone with its answer.
struct WaylandCompletions::Answer {
  State* state;
  std::uint32_t serial;
};

WaylandCompletions::WaylandCompletions(wl_display* display, wl_event_queue* queue, wp_presentation* presentation,
                                       wl_surface* surface, clockid_t clock)
    : m_display(display), m_queue(queue), m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  m_state->presentationClock = clock;
  m_thread = std::thread(Listen, m_display, m_queue, m_wake, m_state, presentation, surface);
}

WaylandCompletions::~WaylandCompletions() {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stopping = true;
  }
  Wake();
  m_thread.join();
  // Nobody reads the queue now: the feedback never answered goes.
  for (struct wp_presentation_feedback* feedback : m_state->asked) {
    delete static_cast<Answer*>(wl_proxy_get_user_data(reinterpret_cast<wl_proxy*>(feedback)));
    wp_presentation_feedback_destroy(feedback);
  }
  close(m_wake);
}

void WaylandCompletions::Wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
}

void WaylandCompletions::Listen(wl_display* display, wl_event_queue* queue, int wake, std::shared_ptr<State> state,
                                wp_presentation* presentation, wl_surface* surface) {
  RaiseToRealTime(0);
  for (;;) {
    const std::int64_t waitNs = CommitIfDue(*state, presentation, surface);
    // Events already read for this queue (by Qt's reader or ours) are
    // handled before waiting for more.
    while (wl_display_prepare_read_queue(display, queue) != 0) wl_display_dispatch_queue_pending(display, queue);
    wl_display_flush(display);
    pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {wake, POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000), static_cast<long>(waitNs % 1'000'000'000)};
    ppoll(fds, 2, waitNs < 0 ? nullptr : &timeout, nullptr);
    bool broken = false;
    if ((fds[0].revents & POLLIN) != 0) {
      broken = wl_display_read_events(display) != 0;
    } else {
      wl_display_cancel_read(display);
    }
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(wake, &count, sizeof count);
    }
    if (wl_display_dispatch_queue_pending(display, queue) < 0) broken = true;
    std::lock_guard lock(state->mutex);
    if (state->stopping || broken) return;
  }
}

std::int64_t WaylandCompletions::CommitIfDue(State& state, wp_presentation* presentation, wl_surface* surface) {
  std::function<void()> handedOver;
  {
    std::lock_guard lock(state.mutex);
    if (!state.frame || state.committed) return -1;
    Frame& frame = *state.frame;
    const std::int64_t now = MonotonicNs();
    if (now < frame.commitAtNs) return frame.commitAtNs - now;
    wl_surface_attach(surface, frame.buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, frame.width, frame.height);
    const bool deaf = NeverAnswers(state.seen);
    if (!deaf) {
      struct wp_presentation_feedback* feedback = wp_presentation_feedback(presentation, surface);
      static const wp_presentation_feedback_listener kListener = {SyncOutput, Presented, Discarded};
      wp_presentation_feedback_add_listener(feedback, &kListener, new Answer{&state, frame.serial});
      state.asked.insert(feedback);
    }
    state.busy.insert(frame.buffer);
    frame.handedOverNs = MonotonicNs();
    wl_surface_commit(surface);
    const std::int64_t due = frame.targetMsc == kUnknownMsc ? kUnknownTime : DueNs(state, frame.targetMsc);
    frame.giveUpNs = (due > frame.handedOverNs ? due : frame.handedOverNs) + kGiveUpNs;
    state.committed = true;
    if (deaf) {
      // Handed over is all there is to know, as with the raster device.
      state.last = {frame.handedOverNs, frame.handedOverNs, kUnknownMsc, kUnknownMsc};
      handedOver = std::exchange(frame.onset, {});
      state.frame.reset();
    }
  }
  if (handedOver) handedOver();
  state.changed.notify_all();
  return -1;
}

std::int64_t WaylandCompletions::DueNs(const State& state, std::int64_t msc) {
  const std::int64_t due = state.clock.DueNs(msc);
  if (due != kUnknownTime || state.lastCountedMsc == kUnknownMsc || state.toldRefreshNs <= 0) return due;
  return state.lastCountedNs + (msc - state.lastCountedMsc) * state.toldRefreshNs;
}

// A frame the thread never committed (the connection broke) is given up on
// a second after its commit was due.
std::int64_t WaylandCompletions::GiveUpNs(const State& state) {
  return state.committed ? state.frame->giveUpNs : state.frame->commitAtNs + kGiveUpNs;
}

WaylandCompletions::Frame* WaylandCompletions::Awaited(State& state, std::uint32_t serial) {
  return state.frame && state.committed && state.frame->serial == serial ? &*state.frame : nullptr;
}

void WaylandCompletions::SyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void WaylandCompletions::Presented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t secHi,
                                   std::uint32_t secLo, std::uint32_t nsec, std::uint32_t refresh, std::uint32_t seqHi,
                                   std::uint32_t seqLo, std::uint32_t flags) {
  auto* answer = static_cast<Answer*>(data);
  State& state = *answer->state;
  const auto seconds = static_cast<std::int64_t>((std::uint64_t{secHi} << 32) | secLo);
  const std::uint64_t seq = (std::uint64_t{seqHi} << 32) | seqLo;
  std::function<void()> onset;
  std::int64_t presentedNs = 0;
  std::int64_t msc = kUnknownMsc;
  {
    std::lock_guard lock(state.mutex);
    presentedNs = ToMonotonicNs(seconds * 1'000'000'000 + nsec, state.presentationClock);
    state.asked.erase(feedback);
    FeedbackSeen& seen = state.seen;
    ++seen.presented;
    seen.lastFlags = flags;
    seen.allHardware = seen.allHardware && (flags & kFeedbackHardware) == kFeedbackHardware;
    seen.seqAdvances = seen.seqAdvances && seq != 0 && seq > state.lastSeq;
    state.lastSeq = seq;
    if (seen.seqAdvances) {
      msc = static_cast<std::int64_t>(seq);
      state.clock.Confirmed(presentedNs, msc);
      state.lastCountedNs = presentedNs;
      state.lastCountedMsc = msc;
      state.toldRefreshNs = refresh;
    }
    if (Frame* frame = Awaited(state, answer->serial)) onset = std::exchange(frame->onset, {});
  }
  // The onset runs before the frame is noted as shown: whoever waits for
  // the frame finds its action done.
  if (onset) onset();
  {
    std::lock_guard lock(state.mutex);
    if (Frame* frame = Awaited(state, answer->serial)) {
      state.last = {frame->handedOverNs, presentedNs, msc, msc == kUnknownMsc ? kUnknownMsc : frame->targetMsc};
      state.frame.reset();
    }
  }
  state.changed.notify_all();
  wp_presentation_feedback_destroy(feedback);
  delete answer;
}

void WaylandCompletions::Discarded(void* data, struct wp_presentation_feedback* feedback) {
  auto* answer = static_cast<Answer*>(data);
  State& state = *answer->state;
  {
    std::lock_guard lock(state.mutex);
    state.asked.erase(feedback);
    ++state.seen.discarded;
    if (Frame* frame = Awaited(state, answer->serial)) {
      state.last = {frame->handedOverNs, kUnknownTime, kUnknownMsc, frame->targetMsc};
      state.frame.reset();
    }
  }
  state.changed.notify_all();
  wp_presentation_feedback_destroy(feedback);
  delete answer;
}

void WaylandCompletions::Released(void* data, wl_buffer* buffer) {
  auto* state = static_cast<State*>(data);
  {
    std::lock_guard lock(state->mutex);
    state->busy.erase(buffer);
  }
  state->changed.notify_all();
}

void WaylandCompletions::Watch(wl_buffer* buffer) {
  static const wl_buffer_listener kListener = {Released};
  wl_buffer_add_listener(buffer, &kListener, m_state.get());
}

void WaylandCompletions::ForgetBuffers() {
  std::lock_guard lock(m_state->mutex);
  m_state->busy.clear();
}

std::optional<wl_buffer*> WaylandCompletions::WaitForFree(const std::set<wl_buffer*>& buffers, std::int64_t waitNs) {
  std::unique_lock lock(m_state->mutex);
  std::optional<wl_buffer*> free;
  m_state->changed.wait_for(lock, std::chrono::nanoseconds(waitNs), [&] {
    for (wl_buffer* buffer : buffers)
      if (m_state->busy.count(buffer) == 0) free = buffer;
    return free.has_value();
  });
  return free;
}

void WaylandCompletions::Submit(wl_buffer* buffer, int width, int height, std::int64_t targetMsc,
                                std::function<void()> onset) {
  {
    std::lock_guard lock(m_state->mutex);
    std::int64_t commitAt = MonotonicNs();
    const std::int64_t blankBefore = targetMsc == kUnknownMsc ? kUnknownTime : DueNs(*m_state, targetMsc - 1);
    if (blankBefore != kUnknownTime) commitAt = blankBefore + kAfterBlankNs;
    if (++m_serial == 0) ++m_serial;
    m_state->frame = Frame{m_serial, buffer, width, height, targetMsc, commitAt, kUnknownTime, 0, std::move(onset)};
    m_state->committed = false;
  }
  Wake();
}

bool WaylandCompletions::Shown() {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->frame) return true;
  if (MonotonicNs() < GiveUpNs(*m_state)) return false;
  ++m_state->seen.unanswered;
  // Where the compositor has answered no frame yet, none of its frames has
  // more to tell than its hand-over (sway 1.7 never answers): this one's
  // onset is its hand-over, as for every frame once the compositor is known
  // never to answer. Without it the session's first fixation would have no
  // onset, and the timing log no origin for any of its stamps.
  const FeedbackSeen& seen = m_state->seen;
  const bool nothingAnswered = m_state->committed && seen.presented == 0 && seen.discarded == 0;
  const std::int64_t handedOverNs = m_state->frame->handedOverNs;
  m_state->last = {handedOverNs, nothingAnswered ? handedOverNs : kUnknownTime, kUnknownMsc, m_state->frame->targetMsc};
  m_state->frame.reset();
  return true;
}

void WaylandCompletions::WaitShown() {
  for (;;) {
    {
      std::unique_lock lock(m_state->mutex);
      if (!m_state->frame) return;
      m_state->changed.wait_for(lock, std::chrono::nanoseconds(GiveUpNs(*m_state) - MonotonicNs()),
                                [this] { return !m_state->frame; });
    }
    if (Shown()) return;
  }
}

PresentTimes WaylandCompletions::LastPresent() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->last;
}

FeedbackSeen WaylandCompletions::Feedback() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->seen;
}

double WaylandCompletions::RefreshNs() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->clock.RefreshNs();
}

bool WaylandCompletions::CanAim() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->lastCountedMsc != kUnknownMsc && DueNs(*m_state, m_state->lastCountedMsc) != kUnknownTime;
}

std::int64_t WaylandCompletions::NextMsc() const {
  std::lock_guard lock(m_state->mutex);
  const State& state = *m_state;
  if (state.clock.RefreshNs() > 0.0 || state.toldRefreshNs <= 0 || state.lastCountedMsc == kUnknownMsc)
    return state.clock.NextMsc(MonotonicNs());
  return state.lastCountedMsc + (MonotonicNs() - state.lastCountedNs) / state.toldRefreshNs + 1;
}

}  // namespace platform
