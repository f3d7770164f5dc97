// The markers, the one place that knows their codes and sends them: at
// picture onset and at probe onset, a code byte to the trigger port of an
// EEG amplifier or eye tracker (experiment/trial/trigger_port.h), when one is
// open, and a keystroke into the system's keyboard input, where a recording
// program running alongside sees it: the S key at picture onset, the E key
// at probe onset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TriggerPort;

enum class Marker : std::uint8_t {
  Picture = 0x53,  // virtual-key code of S
  Probe = 0x45,    // virtual-key code of E
};

// Where the marker keys go on this display, for the display check:
// "marker keys: ..." (one line, no line end).
std::string MarkerKeysLine();
// What the experimenter is to know of the markers before a session, for the
// start box: where the keys reach no recording program (a Wayland desktop),
// what goes out instead (whether `triggerPortOpen`) and what to connect;
// empty where the keys go into the system's keyboard input as typed keys do.
std::string MarkerNote(bool triggerPortOpen);

// The marker's virtual-key code.
constexpr std::uint8_t MarkerKey(Marker marker) { return static_cast<std::uint8_t>(marker); }

// When a marker went out, in nanoseconds of CLOCK_MONOTONIC, each taken just
// before its write: no device or program can see the marker before that
// moment. -1: not sent (no trigger port is open).
struct MarkerSent {
  std::int64_t trigger = -1;  // the code byte handed to the trigger port
  std::int64_t key = -1;      // the key-down handed to the X server; -1: no key can go out (KeyRoute::Nowhere)
};

// A marker that goes out at its screen's onset from the display's own
// thread (DisplayWindow::RunAtNextOnset): the thread that waits for the display's
// confirmation sends the trigger code and the key-down, so that no poll of
// the trial's thread stands between the screen and the marker. Everything
// else of the trial stays on its thread, the key-up with its pauses too.
// The code goes to the trigger port first (the faster path, a byte to a
// driver), then the key-down, flushed to the X server at once; 10 ms later
// the key-up, and 10 ms after that the marker is done.
//
// `port` (null: no trigger port) must outlive the marker's Sent(): once Sent()
// has returned, the action the display may still hold touches it no more.
class OnsetMarker {
 public:
  OnsetMarker(Marker marker, TriggerPort* port);
  // What the display runs at the onset: the code and the key-down, once.
  std::function<void()> AtOnset() const;
  // Once the screen has been shown (the display runs the onset action
  // before it says so): the key-down's stamps, once the key-up's pause is
  // over. A marker the display never sent (no frame
  // was shown) is sent now, from the calling thread.
  MarkerSent Sent();

 private:
  struct State;
  Marker m_marker;
  TriggerPort* m_port;
  std::shared_ptr<State> m_state;
};
