/*
 * Opens a serial device for writing through Qt, then sends single bytes straight to its
 * descriptor, past Qt's write buffer, so no event loop is needed to push them out. Callers get an
 * object only once the port is open and configured.
 */
#include "platform/serial_port.h"

#include <unistd.h>
#include <QSerialPort>
#include <cerrno>

namespace platform {

struct SerialPort::Port {
  QSerialPort qt;
};

namespace {

SerialPortFailure FailureOf(const QSerialPort& port) {
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: return SerialPortFailure::NoSuchDevice;
    case QSerialPort::PermissionError: return SerialPortFailure::NoPermission;
    case QSerialPort::OpenError: return SerialPortFailure::AlreadyOpen;
    case QSerialPort::UnsupportedOperationError: return SerialPortFailure::SettingsRefused;
    default: return SerialPortFailure::Other;
  }
}

SerialPortError ErrorOf(const QSerialPort& port) { return {FailureOf(port), port.errorString().toStdString()}; }

// The chain stops at the first setting refused, so port.error() still describes that one.
bool Configure(QSerialPort& port, std::int32_t baud) {
  return port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
         port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

SerialPort::SerialPort(std::unique_ptr<Port> port) : m_port(std::move(port)) {}
SerialPort::~SerialPort() = default;

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::int32_t baud, SerialPortError& error) {
  auto port = std::make_unique<Port>();
  // A path is taken as it is; Qt reads a bare name as one under /dev.
  port->qt.setPortName(QString::fromLocal8Bit(device.data(), static_cast<qsizetype>(device.size())));
  if (!port->qt.open(QIODevice::WriteOnly)) {
    error = ErrorOf(port->qt);
    return nullptr;
  }
  if (!Configure(port->qt, baud)) {
    // Copied out before the return destroys the port, which also closes the device.
    error = ErrorOf(port->qt);
    return nullptr;
  }
  return std::unique_ptr<SerialPort>(new SerialPort(std::move(port)));
}

bool SerialPort::WriteByte(std::uint8_t byte) {
  const int handle = m_port->qt.handle();
  for (;;) {
    const ssize_t written = ::write(handle, &byte, 1);
    if (written == 1) return true;
    // Only an interrupted call is repeated. Any other error ends in false with the byte unsent,
    // EAGAIN from a full buffer on a non-blocking descriptor included.
    if (written < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace platform
