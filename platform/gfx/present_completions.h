// Inside the platform layer only: what the X server says of one window's
// presents, heard by a thread of its own (present_completions.cpp). The
// thread waits on xcb's queue of the window's Present events, raised to
// real-time scheduling where the system allows it, and notes each
// completion and each pixmap let go; it runs a frame's onset action the
// moment the server confirms the frame, so that no poll of the GUI thread
// stands between the screen and the action.
#pragma once

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/gfx/gfx_devices.h"

namespace platform {

class PresentCompletions {
 public:
  // Selects the window's CompleteNotify and IdleNotify events and starts
  // the thread.
  PresentCompletions(xcb_connection_t* connection, xcb_window_t window);
  ~PresentCompletions();
  PresentCompletions(const PresentCompletions&) = delete;
  PresentCompletions& operator=(const PresentCompletions&) = delete;

  // The present of `pixmap` just handed over with `serial`, meant for
  // `targetMsc` (kUnknownMsc: as soon as possible): the pixmap is busy
  // until the server lets it go, and `onset` runs on the thread when the
  // frame is shown. Given up on `giveUpNs` after its refresh was due.
  void Expect(std::uint32_t serial, xcb_pixmap_t pixmap, std::int64_t targetMsc, std::int64_t handedOverNs,
              std::function<void()> onset);
  // Never waits: true once the expected frame was shown, or given up on
  // (LastPresent's completedNs unknown; its onset never runs).
  bool Shown();
  // Waits until Shown.
  void WaitShown();
  PresentTimes LastPresent() const;
  CompletionMode LastMode() const;

  // The MSC the server answers a NotifyMSC of `serial` with, waiting up to
  // `waitNs`; kUnknownMsc when no answer came.
  std::int64_t WaitForMsc(std::uint32_t serial, std::int64_t waitNs);
  // Waits up to `waitNs` for one of `pixmaps` that the server does not hold.
  std::optional<xcb_pixmap_t> WaitForFree(const std::set<xcb_pixmap_t>& pixmaps, std::int64_t waitNs);
  // Forgets every pixmap's state (the buffers are made anew).
  void ForgetPixmaps();

  double RefreshNs() const;
  std::int64_t DueNs(std::int64_t msc) const;

 private:
  struct Expected {
    std::uint32_t serial;
    std::int64_t targetMsc;
    std::int64_t handedOverNs;
    std::int64_t giveUpNs;
    std::function<void()> onset;
  };
  // What the thread and the device share, guarded by `mutex`; held by the
  // thread too, so that a thread that cannot be stopped in time outlives
  // the device safely.
  struct State {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::optional<Expected> expected;
    PresentTimes last;
    CompletionMode mode = CompletionMode::Unknown;
    std::set<xcb_pixmap_t> busy;
    std::uint32_t askedSerial = 0;
    std::int64_t askedMsc = kUnknownMsc;
    FrameClock clock;
    bool stopping = false;
    bool ended = false;
  };

  static void Listen(xcb_connection_t* c, xcb_special_event_t* special, std::shared_ptr<State> state);
  // The expected frame's onset, taken, when the event says it was shown.
  static std::function<void()> TakeOnset(State& state, const xcb_generic_event_t& event);
  // Notes one event: a completion (of the expected frame: shown), an
  // answer to a NotifyMSC, a pixmap let go.
  static void Note(State& state, const xcb_generic_event_t& event);

  xcb_connection_t* m_c;
  xcb_window_t m_window;
  std::uint32_t m_eventId;
  xcb_special_event_t* m_special;
  std::shared_ptr<State> m_state = std::make_shared<State>();
  std::thread m_thread;
};

}  // namespace platform
