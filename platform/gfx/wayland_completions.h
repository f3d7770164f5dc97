// Inside the platform layer only: what a Wayland compositor says of one
// surface's frames, heard by a thread of its own (wayland_completions.cpp).
// The thread reads the device's own event queue on Qt's connection, raised
// to real-time scheduling where the system allows it; it commits each
// frame when its time comes (a frame aimed at a refresh goes just after the
// refresh before it, so that it cannot be shown early and has a whole
// refresh to make it), asks for its presentation feedback, and runs its
// onset action the moment the compositor says it was presented, so that no
// poll of the GUI thread stands between the screen and the action.
#pragma once

#include <wayland-client.h>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/gfx/gfx_devices.h"

struct wp_presentation;
struct wp_presentation_feedback;

namespace platform {

// `ns` on the clock `clock` as CLOCK_MONOTONIC ns, through the two clocks'
// offset read now (weston's presentation clock is CLOCK_MONOTONIC_RAW).
std::int64_t ToMonotonicNs(std::int64_t ns, clockid_t clock);

class WaylandCompletions {
 public:
  // Starts the thread on `queue`, where `presentation`, `surface` and the
  // buffers' events arrive; `clock` is the presentation clock.
  WaylandCompletions(wl_display* display, wl_event_queue* queue, wp_presentation* presentation, wl_surface* surface,
                     clockid_t clock);
  ~WaylandCompletions();
  WaylandCompletions(const WaylandCompletions&) = delete;
  WaylandCompletions& operator=(const WaylandCompletions&) = delete;

  // Hears `buffer`'s release (a buffer is busy from its commit to then).
  void Watch(wl_buffer* buffer);
  // Forgets every buffer's state (the buffers are made anew).
  void ForgetBuffers();
  // Waits up to `waitNs` for one of `buffers` that the compositor does not
  // hold.
  std::optional<wl_buffer*> WaitForFree(const std::set<wl_buffer*>& buffers, std::int64_t waitNs);

  // Commits `buffer` (drawn, `width` × `height`) for the refresh `targetMsc`:
  // just after the blank before it; at once where the target is kUnknownMsc
  // or cannot be aimed at (CanAim). `onset` runs on the thread when the
  // frame is presented.
  void Submit(wl_buffer* buffer, int width, int height, std::int64_t targetMsc, std::function<void()> onset);
  // Never waits: true once the submitted frame was presented, discarded or
  // given up on (a second without an answer; its onset never runs;
  // LastPresent's completedNs unknown, or its hand-over where the compositor
  // has answered no frame yet).
  bool Shown();
  // Waits until Shown.
  void WaitShown();
  PresentTimes LastPresent() const;
  FeedbackSeen Feedback() const;
  double RefreshNs() const;
  // True once a refresh can be aimed at (Submit with a target).
  bool CanAim() const;
  // The refresh after the one under way now; kUnknownMsc while unknown.
  std::int64_t NextMsc() const;

 private:
  struct Frame {
    std::uint32_t serial;
    wl_buffer* buffer;
    int width, height;
    std::int64_t targetMsc;
    std::int64_t commitAtNs;
    std::int64_t handedOverNs = kUnknownTime;  // set when committed
    std::int64_t giveUpNs = 0;
    std::function<void()> onset;
  };
  // What the thread and the device share, guarded by `mutex`.
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<Frame> frame;  // submitted, not yet shown
    bool committed = false;      // the frame's commit has gone out
    PresentTimes last;
    FeedbackSeen seen;
    std::uint64_t lastSeq = 0;
    FrameClock clock;
    // The last counted frame and the refresh the compositor foretold with
    // it: where the clock has only one frame yet, the blanks to come.
    std::int64_t lastCountedNs = kUnknownTime, lastCountedMsc = kUnknownMsc;
    std::int64_t toldRefreshNs = 0;
    clockid_t presentationClock = CLOCK_MONOTONIC;
    std::set<wl_buffer*> busy;
    std::set<struct wp_presentation_feedback*> asked;  // feedback objects not yet answered
    bool stopping = false;
  };
  struct Answer;

  static void Listen(wl_display* display, wl_event_queue* queue, int wake, std::shared_ptr<State> state,
                     wp_presentation* presentation, wl_surface* surface);
  // Commits the frame if its time has come; the wait until it otherwise.
  static std::int64_t CommitIfDue(State& state, wp_presentation* presentation, wl_surface* surface);
  static void Presented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t secHi, std::uint32_t secLo,
                        std::uint32_t nsec, std::uint32_t refresh, std::uint32_t seqHi, std::uint32_t seqLo,
                        std::uint32_t flags);
  static void Discarded(void* data, struct wp_presentation_feedback* feedback);
  static void SyncOutput(void* data, struct wp_presentation_feedback* feedback, wl_output* output);
  static void Released(void* data, wl_buffer* buffer);
  // The frame that `serial` names, if it is still awaited; called locked.
  static Frame* Awaited(State& state, std::uint32_t serial);
  // When refresh `msc` is due, from the counted frames, else from the last
  // one and the compositor's foretold refresh; kUnknownTime where neither
  // tells. Called locked.
  static std::int64_t DueNs(const State& state, std::int64_t msc);
  // When the submitted frame is given up on. Called locked, with a frame.
  static std::int64_t GiveUpNs(const State& state);
  void Wake() const;

  wl_display* m_display;
  wl_event_queue* m_queue;
  int m_wake;  // an eventfd: the thread's poll wakes on it
  std::shared_ptr<State> m_state = std::make_shared<State>();
  std::uint32_t m_serial = 0;
  std::thread m_thread;
};

}  // namespace platform
