#include "experiment/trial/marker_keys.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "experiment/trial/trigger_port.h"
#include "platform/monotonic_clock.h"
#include "platform/system.h"
#include "platform/translation.h"

namespace {
constexpr std::chrono::milliseconds kMarkerPause(10);
static_assert(kNoTrigger == MarkerSent{}.trigger, "a trigger not written reads as not sent");

// The trigger code, then the key-down, at once. Each stamp is taken just before its write: taken after, it would be
// late by however long the thread waits for a core once the reader has woken, and a recording device could see the
// marker before it.
MarkerSent SendMarkerDown(Marker marker, TriggerPort* port) {
  MarkerSent sent;
  sent.trigger = port != nullptr ? port->Send(marker) : kNoTrigger;
  if (SyntheticKeyRoute() == KeyRoute::Nowhere) return sent;
  sent.key = platform::MonotonicNs();
  platform::SendMarkerKey(MarkerKey(marker), true);
  return sent;
}

// The pause, the key-up and the pause: about 20 ms, nothing dispatched
// meanwhile.
void FinishMarker(Marker marker) {
  platform::PauseFor(kMarkerPause);
  platform::SendMarkerKey(MarkerKey(marker), false);
  platform::PauseFor(kMarkerPause);
}

}  // namespace

std::string MarkerKeysLine() {
  switch (SyntheticKeyRoute()) {
    case KeyRoute::XServer: return "marker keys: S and E into the X server";
    case KeyRoute::Xwayland:
      return "marker keys: S and E into Xwayland, where X programs hear them, Wayland programs not";
    case KeyRoute::Nowhere:
      return "marker keys: none (a Wayland desktop without Xwayland); markers go out on the trigger port only: "
             "connect a trigger box (see the trigger port)";
    case KeyRoute::OwnQueue: break;
  }
  return "marker keys: S and E into the program's own window (no display server)";
}

std::string MarkerNote(bool triggerPortOpen) {
  switch (SyntheticKeyRoute()) {
    case KeyRoute::Xwayland:
      return platform::Tr(
          "マーカーのキー（S・E）は Xwayland に送られます。X のプログラムには届き、Wayland "
          "のプログラムには届きません。");
    case KeyRoute::Nowhere:
      if (triggerPortOpen) {
        return platform::Tr(
            "マーカーはトリガーポートからだけ出ます。この Wayland "
            "デスクトップでは、マーカーのキー（S・E）をほかのプログラムに送れません。");
      }
      return platform::Tr(
          "注意：マーカーは出ません。この Wayland デスクトップでは、マーカーのキー（S・E）"
          "をほかのプログラムに送れず、トリガーポートも設定されていません。記録と合わせるには、"
          "トリガーボックスをつないでください（説明書の「trigger port」を参照）。");
    case KeyRoute::XServer:
    case KeyRoute::OwnQueue: break;
  }
  return {};
}

// Shared with the action the display holds, which may outlive the marker
// (a frame it gives up on later).
struct OnsetMarker::State {
  enum class Stage { Waiting, Sending, Down };
  std::mutex mutex;
  std::condition_variable down;
  Stage stage = Stage::Waiting;
  MarkerSent sent;

  // True for the one caller that is to send the key-down.
  bool TakeSending() {
    const std::lock_guard lock(mutex);
    if (stage != Stage::Waiting) return false;
    stage = Stage::Sending;
    return true;
  }
  void SentDown(const MarkerSent& stamps) {
    {
      const std::lock_guard lock(mutex);
      sent = stamps;
      stage = Stage::Down;
    }
    down.notify_all();
  }
  // The code and the key-down, by whichever comes first: the display at the
  // onset, or the trial's thread when the display never sent them.
  void SendDownOnce(Marker marker, TriggerPort* port) {
    if (TakeSending()) SentDown(SendMarkerDown(marker, port));
  }
};

OnsetMarker::OnsetMarker(Marker marker, TriggerPort* port)
    : m_marker(marker), m_port(port), m_state(std::make_shared<State>()) {}

// Only the trigger byte and the key-down: the display's thread is back to
// its waiting at once, and the trial's thread lets the key up.
std::function<void()> OnsetMarker::AtOnset() const {
  return [marker = m_marker, port = m_port, state = m_state] { state->SendDownOnce(marker, port); };
}

MarkerSent OnsetMarker::Sent() {
  m_state->SendDownOnce(m_marker, m_port);
  MarkerSent sent;
  {
    std::unique_lock lock(m_state->mutex);
    m_state->down.wait(lock, [this] { return m_state->stage == State::Stage::Down; });
    sent = m_state->sent;
  }
  FinishMarker(m_marker);
  return sent;
}
