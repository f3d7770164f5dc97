/*
 * Follows each frame handed to the X server until it is shown, skipped or given up on. The device
 * records the frame with Expect; the listening thread takes Present events off xcb's queue, runs
 * the frame's onset and then notes the result in the shared State, waking whoever waits on its
 * condition variable. One frame is expected at a time, so a new Expect replaces an earlier one
 * still open. The shared fields are read and written under the State's mutex, but the onset runs
 * with it released.
 */
#include "platform/gfx/present_completions.h"

#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/monotonic_clock.h"
#include "platform/time/thread_priority.h"

namespace platform {
namespace {

// A queued frame that the server has not confirmed a second after its
// refresh was due will not be: its onset is unknown.
constexpr std::int64_t kGiveUpNs = 1'000'000'000;
// The NotifyMSC that wakes the thread to end: no present of the device has
// this serial (the device skips it).
constexpr std::uint32_t kStopSerial = 0;
// How long the device waits for its thread to end before leaving it behind
// (only when the server sends nothing more for the window: the window or
// the connection is gone).
constexpr auto kStopWait = std::chrono::milliseconds(500);

CompletionMode ModeOf(std::uint8_t mode) {
  switch (mode) {
    case XCB_PRESENT_COMPLETE_MODE_FLIP: return CompletionMode::Flip;
    case XCB_PRESENT_COMPLETE_MODE_COPY: return CompletionMode::Copy;
    case XCB_PRESENT_COMPLETE_MODE_SUBOPTIMAL_COPY: return CompletionMode::SuboptimalCopy;
    default: return CompletionMode::Unknown;
  }
}

// The expected frame's completion, and the frame shown (a skipped frame was
// replaced by a later one before its refresh: never shown).
const xcb_present_complete_notify_event_t* ShownFrame(const xcb_generic_event_t& event, std::uint32_t serial) {
  const auto& present = reinterpret_cast<const xcb_present_generic_event_t&>(event);
  if (present.evtype != XCB_PRESENT_EVENT_COMPLETE_NOTIFY) return nullptr;
  const auto& complete = reinterpret_cast<const xcb_present_complete_notify_event_t&>(event);
  // Skipped frames match as well; callers look at the mode to tell them from shown ones.
  if (complete.kind != XCB_PRESENT_COMPLETE_KIND_PIXMAP || complete.serial != serial) return nullptr;
  return &complete;
}

template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, std::int64_t waitNs, Ready ready) {
  return changed.wait_for(lock, std::chrono::nanoseconds(waitNs), ready);
}

}  // namespace

PresentCompletions::PresentCompletions(xcb_connection_t* connection, xcb_window_t window)
    : m_c(connection), m_window(window), m_eventId(xcb_generate_id(connection)) {
  // The queue is registered before events are selected, so that none goes to the connection's
  // ordinary queue, and the thread starts last, once both are in place.
  m_special = xcb_register_for_special_xge(m_c, &xcb_present_id, m_eventId, nullptr);
  xcb_present_select_input(m_c, m_eventId, m_window,
                           XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY | XCB_PRESENT_EVENT_MASK_IDLE_NOTIFY);
  xcb_flush(m_c);
  m_thread = std::thread(Listen, m_c, m_special, m_state);
}

PresentCompletions::~PresentCompletions() {
  {
    // The stopping flag is set before the request goes out, since the thread needs it to honour
    // the answer. The timed wait releases the mutex so that the thread can get there; a plain join
    // could wait forever.
    std::unique_lock lock(m_state->mutex);
    m_state->stopping = true;
    xcb_present_notify_msc(m_c, m_window, kStopSerial, 0, 0, 0);
    xcb_flush(m_c);
    const bool ended = m_state->changed.wait_for(lock, kStopWait, [this] { return m_state->ended; });
    if (!ended) {
      // The thread still waits on the queue, which must then stay: it is
      // left registered, and the thread keeps its own share of the state.
      m_thread.detach();
      return;
    }
  }
  // The thread must be gone before its queue is unregistered.
  m_thread.join();
  xcb_present_select_input(m_c, m_eventId, m_window, 0);
  xcb_unregister_for_special_event(m_c, m_special);
  xcb_flush(m_c);
}

void PresentCompletions::Listen(xcb_connection_t* c, xcb_special_event_t* special, std::shared_ptr<State> state) {
  RaiseToRealTime(0);
  for (;;) {
    xcb_generic_event_t* event = xcb_wait_for_special_event(c, special);
    if (event == nullptr) break;  // the connection broke
    // The onset runs before the frame is noted as shown: whoever waits for
    // the frame finds its action done.
    std::function<void()> onset;
    {
      std::lock_guard lock(state->mutex);
      onset = TakeOnset(*state, *event);
    }
    // No lock is held, so the action may call methods here that take the mutex. WaitShown would
    // stall, though: the frame stays expected until Note, which follows on this same thread.
    if (onset) onset();
    bool stop = false;
    {
      std::lock_guard lock(state->mutex);
      Note(*state, *event);
      const auto* present = reinterpret_cast<const xcb_present_generic_event_t*>(event);
      const auto* complete = reinterpret_cast<const xcb_present_complete_notify_event_t*>(event);
      stop = state->stopping && present->evtype == XCB_PRESENT_EVENT_COMPLETE_NOTIFY &&
             complete->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC && complete->serial == kStopSerial;
    }
    std::free(event);
    state->changed.notify_all();
    if (stop) break;
  }
  // Reached on a broken connection as well as on a stop, so the destructor's wait ends in both
  // cases.
  std::lock_guard lock(state->mutex);
  state->ended = true;
  state->changed.notify_all();
}

std::function<void()> PresentCompletions::TakeOnset(State& state, const xcb_generic_event_t& event) {
  if (!state.expected) return {};
  const xcb_present_complete_notify_event_t* complete = ShownFrame(event, state.expected->serial);
  if (complete == nullptr || complete->mode == XCB_PRESENT_COMPLETE_MODE_SKIP) return {};
  // Leaves an empty function behind, so the action runs at most once.
  return std::exchange(state.expected->onset, {});
}

void PresentCompletions::Note(State& state, const xcb_generic_event_t& event) {
  const auto& present = reinterpret_cast<const xcb_present_generic_event_t&>(event);
  if (present.evtype == XCB_PRESENT_EVENT_IDLE_NOTIFY) {
    state.busy.erase(reinterpret_cast<const xcb_present_idle_notify_event_t&>(event).pixmap);
    return;
  }
  if (present.evtype != XCB_PRESENT_EVENT_COMPLETE_NOTIFY) return;
  const auto& complete = reinterpret_cast<const xcb_present_complete_notify_event_t&>(event);
  const auto msc = static_cast<std::int64_t>(complete.msc);
  if (complete.kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC) {
    // An answer to an earlier question, come too late, is dropped.
    if (complete.serial == state.askedSerial) state.askedMsc = msc;
    return;
  }
  // The server's UST is in microseconds: 5,000 becomes 5,000,000 ns.
  const auto ustNs = static_cast<std::int64_t>(complete.ust) * 1000;
  state.clock.Confirmed(ustNs, msc);
  if (!state.expected || ShownFrame(event, state.expected->serial) == nullptr) return;
  const bool shown = complete.mode != XCB_PRESENT_COMPLETE_MODE_SKIP;
  if (shown) state.mode = ModeOf(complete.mode);
  const Expected& frame = *state.expected;
  // The frame reference points into expected, which is why the reset comes last.
  state.last = {frame.handedOverNs, shown ? ustNs : kUnknownTime, shown ? msc : kUnknownMsc, frame.targetMsc};
  state.expected.reset();
}

void PresentCompletions::Expect(std::uint32_t serial, xcb_pixmap_t pixmap, std::int64_t targetMsc,
                                std::int64_t handedOverNs, std::function<void()> onset) {
  std::lock_guard lock(m_state->mutex);
  m_state->busy.insert(pixmap);
  const std::int64_t due = targetMsc == kUnknownMsc ? kUnknownTime : m_state->clock.DueNs(targetMsc);
  // Counted from the due time, or from handing over when that is unknown or already past: due at
  // 5.0 s and handed over at 4.9 s, the frame is given up at 6.0 s; without a target, at 5.9 s.
  const std::int64_t giveUpFrom = due == kUnknownTime || due < handedOverNs ? handedOverNs : due;
  m_state->expected = Expected{serial, targetMsc, handedOverNs, giveUpFrom + kGiveUpNs, std::move(onset)};
}

bool PresentCompletions::Shown() {
  std::lock_guard lock(m_state->mutex);
  if (!m_state->expected) return true;
  if (MonotonicNs() < m_state->expected->giveUpNs) return false;
  // The pixmap stays busy: only the server's IdleNotify or ForgetPixmaps frees it.
  m_state->last = {m_state->expected->handedOverNs, kUnknownTime, kUnknownMsc, m_state->expected->targetMsc};
  m_state->expected.reset();
  return true;
}

void PresentCompletions::WaitShown() {
  for (;;) {
    std::int64_t giveUpNs = 0;
    {
      std::unique_lock lock(m_state->mutex);
      if (!m_state->expected) return;
      giveUpNs = m_state->expected->giveUpNs;
      WaitUntil(lock, m_state->changed, giveUpNs - MonotonicNs(), [this] { return !m_state->expected; });
    }
    // Shown locks the mutex itself, hence the scope above. It also settles a timeout; should the
    // wait end a little early, the loop goes round again.
    if (Shown()) return;
  }
}

PresentTimes PresentCompletions::LastPresent() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->last;
}

CompletionMode PresentCompletions::LastMode() const {
  std::lock_guard lock(m_state->mutex);
  // Skipped and given-up frames leave the mode of the last shown one.
  return m_state->mode;
}

std::int64_t PresentCompletions::WaitForMsc(std::uint32_t serial, std::int64_t waitNs) {
  std::unique_lock lock(m_state->mutex);
  // Only one question can be open at a time. The old answer is cleared before asking, and the
  // mutex is held until the wait begins, so the reply cannot slip in between.
  m_state->askedSerial = serial;
  m_state->askedMsc = kUnknownMsc;
  xcb_present_notify_msc(m_c, m_window, serial, 0, 0, 0);
  xcb_flush(m_c);
  WaitUntil(lock, m_state->changed, waitNs, [this] { return m_state->askedMsc != kUnknownMsc; });
  return m_state->askedMsc;
}

std::optional<xcb_pixmap_t> PresentCompletions::WaitForFree(const std::set<xcb_pixmap_t>& pixmaps,
                                                            std::int64_t waitNs) {
  std::unique_lock lock(m_state->mutex);
  std::optional<xcb_pixmap_t> free;
  WaitUntil(lock, m_state->changed, waitNs, [&] {
    // The loop does not stop at the first match: the last free pixmap in the set's order wins, so
    // {10, 11, 12} with 11 busy gives 12.
    for (const xcb_pixmap_t pixmap : pixmaps)
      if (m_state->busy.count(pixmap) == 0) free = pixmap;
    return free.has_value();
  });
  return free;
}

void PresentCompletions::ForgetPixmaps() {
  std::lock_guard lock(m_state->mutex);
  // An IdleNotify that still arrives for a forgotten pixmap then finds nothing to erase.
  m_state->busy.clear();
}

double PresentCompletions::RefreshNs() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->clock.RefreshNs();
}

std::int64_t PresentCompletions::DueNs(std::int64_t msc) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->clock.DueNs(msc);
}

}  // namespace platform
