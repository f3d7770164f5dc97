// The trigger port: a serial port (a USB serial adapter to the trigger box of
// an EEG amplifier or an eye tracker) that takes one byte per event. At
// picture and probe onset the marker service (experiment/trial/marker_keys.h)
// writes the marker's code here first, then types the marker key. With a
// pulse length, a 0 follows each code that many milliseconds later, written
// by a thread of the port's own so that the trial never waits for it.
//
// Settings in Vorlith.ini; a file without them has no trigger port:
//   trigger_port      the device path, e.g. /dev/ttyUSB0; empty or absent: off
//   trigger_baud      bits per second, default 115200
//   trigger_picture   the picture onset's code, 1-255, default 83 (S)
//   trigger_probe     the probe onset's code, 1-255, default 69 (E)
//   trigger_pulse_ms  0 (default): the code stays on the line; otherwise a 0
//                     is written that many ms after each code
// Opened at Start and owned by the experiment driver, which hands it to each
// trial (experiment/trial/trial_world.h); closed when the experiment is over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "experiment/trial/marker_keys.h"

namespace platform {
class SerialPort;
}

struct TriggerSettings {
  std::string port;  // UTF-8; empty: no trigger port
  std::int32_t baud = 115200;
  std::int32_t pictureCode = MarkerKey(Marker::Picture);
  std::int32_t probeCode = MarkerKey(Marker::Probe);
  std::int32_t pulseMs = 0;
};

// A trigger that was not written: no port is open, or the port refused it.
inline constexpr std::int64_t kNoTrigger = -1;

// The open port, its codes, and the 0 a pulse still owes. The pulse's thread
// waits for the moment the 0 is due and writes it; the mutex keeps a code
// and a 0 from being written at once, and in their order. Send is called
// from whichever thread sends the marker (the display's, at the onset).
class TriggerPort {
 public:
  TriggerPort(std::unique_ptr<platform::SerialPort> serial, const TriggerSettings& settings);
  // After the experiment: a 0 still owed by a pulse is written now, then the
  // port is closed.
  ~TriggerPort();
  TriggerPort(const TriggerPort&) = delete;
  TriggerPort& operator=(const TriggerPort&) = delete;

  // Writes the marker's code. A 0 still owed by the previous code's pulse is
  // written first, so that codes and zeros always alternate. Returns
  // CLOCK_MONOTONIC in nanoseconds taken just before the code was written,
  // or kNoTrigger.
  std::int64_t Send(Marker marker);

 private:
  using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC

  // With the mutex held.
  void WriteOwedZero();
  void WriteZerosWhenDue();

  std::unique_ptr<platform::SerialPort> m_serial;
  const std::uint8_t m_picture, m_probe;
  const std::chrono::milliseconds m_pulse;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<Clock::time_point> m_zeroDue;
  bool m_closing = false;
  std::thread m_zeroWriter;
};

// Opens the port the settings name, when they name one, before an
// experiment. Not open when the port cannot be opened or a setting is out
// of range: no experiment may start then, or the amplifier would record no
// events; `refusal` is the message (an error) naming the port (or the
// setting) and the reason.
struct TriggerPortOpening {
  std::unique_ptr<TriggerPort> port;  // null when none is named or it is not open
  std::string refusal;                // translated; empty when open or none is named
  bool Open() const { return refusal.empty(); }
};
TriggerPortOpening OpenTriggerPort(const TriggerSettings& settings);
