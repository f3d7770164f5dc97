// What the threads under test call of the window layer, stood in for so
// that the program's threads run here without Qt: Qt's libraries are not
// built with ThreadSanitizer, and their atomics would read as races. Each
// stand-in does what the real one does on an X11 display (the marker's key
// through XTest, the pause with nanosleep); the serial port writes to a
// plain file that the test reads back. The trigger port says why it
// cannot open instead of showing a box, so no box is stood in for.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/serial_port.h"
#include "platform/system.h"
#include "platform/translation.h"
#include "platform/x11/xtest_keys.h"

KeyRoute SyntheticKeyRoute() { return KeyRoute::XServer; }

void platform::SendMarkerKey(std::uint8_t vk, bool down) { platform::InjectKeyX11(vk, down); }

void platform::PauseFor(std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); }

namespace platform {

std::string Tr(const char* text) { return text; }

struct SerialPort::Port {
  int fd;
};

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::int32_t /*baud*/, SerialPortError& error) {
  const int fd = ::open(device.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    error = {SerialPortFailure::NoSuchDevice, std::strerror(errno)};
    return nullptr;
  }
  return std::unique_ptr<SerialPort>(new SerialPort(std::make_unique<Port>(Port{fd})));
}

SerialPort::SerialPort(std::unique_ptr<Port> port) : m_port(std::move(port)) {}

SerialPort::~SerialPort() { ::close(m_port->fd); }

bool SerialPort::WriteByte(std::uint8_t byte) { return ::write(m_port->fd, &byte, 1) == 1; }

}  // namespace platform
