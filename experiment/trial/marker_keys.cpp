#include "experiment/trial/marker_keys.h"

#include <condition_variable>
#include <mutex>

#include "experiment/trial/trigger_port.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"

namespace {
constexpr DWORD kMarkerPauseMs = 10;
static_assert(kNoTrigger == MarkerSent{}.trigger, "a trigger not written reads as not sent");
}  // namespace

// Each stamp is taken just before its write: taken after, it would be late
// by however long the thread waits for a core once the reader has woken,
// and a recording device could see the marker before it.
MarkerSent SendMarker(Marker marker) {
  MarkerSent sent;
  sent.trigger = SendTrigger(marker);
  sent.key = platform::MonotonicNs();
  keybd_event(MarkerKey(marker), 0, 0, 0);
  Sleep(kMarkerPauseMs);
  keybd_event(MarkerKey(marker), 0, KEYEVENTF_KEYUP, 0);
  Sleep(kMarkerPauseMs);
  return sent;
}

// Shared with the action the display holds, which may outlive the marker
// (a frame it gives up on later).
struct OnsetMarker::State {
  enum class Stage { Waiting, Sending, Sent };
  std::mutex mutex;
  std::condition_variable done;
  Stage stage = Stage::Waiting;
  MarkerSent sent;

  // True for the one caller that is to send the marker.
  bool TakeSending() {
    const std::lock_guard lock(mutex);
    if (stage != Stage::Waiting) return false;
    stage = Stage::Sending;
    return true;
  }
  void Finish(const MarkerSent& stamps) {
    {
      const std::lock_guard lock(mutex);
      sent = stamps;
      stage = Stage::Sent;
    }
    done.notify_all();
  }
};

OnsetMarker::OnsetMarker(Marker marker) : m_marker(marker), m_state(std::make_shared<State>()) {}

std::function<void()> OnsetMarker::AtOnset() const {
  return [marker = m_marker, state = m_state] {
    if (state->TakeSending()) state->Finish(SendMarker(marker));
  };
}

MarkerSent OnsetMarker::Sent() {
  if (m_state->TakeSending()) m_state->Finish(SendMarker(m_marker));
  std::unique_lock lock(m_state->mutex);
  m_state->done.wait(lock, [this] { return m_state->stage == State::Stage::Sent; });
  return m_state->sent;
}
