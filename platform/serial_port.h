// A serial port that takes one byte at a time, written at once: the trigger
// box of an EEG amplifier or an eye tracker (a USB serial adapter, say
// /dev/ttyUSB0) takes a byte per event. Opened through Qt's serial port
// module (raw, 8 data bits, no parity, one stop bit, no flow control); each
// byte then goes straight to the port's descriptor with write(2), so that it
// reaches the driver before the call returns and waits for no event loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Why a port could not be opened.
enum class SerialPortFailure {
  NoSuchDevice,     // nothing at the path
  NotADevice,       // something that is no device (a plain file, a FIFO, a folder)
  NoPermission,     // no permission to open it, or another program holds it
  AlreadyOpen,      // this program has it open already
  SettingsRefused,  // it refuses the baud rate or the framing
  Other,            // the system's own words say what
};

struct SerialPortError {
  SerialPortFailure failure = SerialPortFailure::Other;
  std::string systemText;  // the system's own description, UTF-8
};

class SerialPort {
 public:
  // The port at `device` (a path), at `baud` bits per second. Null when it
  // cannot be opened; `error` then says why.
  static std::unique_ptr<SerialPort> Open(const std::string& device, std::int32_t baud, SerialPortError& error);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Hands one byte to the driver. False when it was not taken (the device
  // went away, its buffer is full). Any thread, one at a time.
  bool WriteByte(std::uint8_t byte);

 private:
  struct Port;
  explicit SerialPort(std::unique_ptr<Port> port);
  std::unique_ptr<Port> m_port;
};

}  // namespace platform
