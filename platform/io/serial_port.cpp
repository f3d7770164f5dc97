#include "platform/serial_port.h"

#include <sys/stat.h>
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

// Qt says "no such device" of anything at the path that is not a
// terminal: a plain file, a FIFO or a folder is told as no device.
bool IsNoDevice(const QString& path, SerialPortError& error) {
  struct stat info {};
  if (::stat(path.toLocal8Bit().constData(), &info) != 0 || S_ISCHR(info.st_mode)) return false;
  error = {SerialPortFailure::NotADevice, "not a character device"};
  return true;
}

}  // namespace

SerialPort::SerialPort(std::unique_ptr<Port> port) : m_port(std::move(port)) {}
SerialPort::~SerialPort() = default;

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::int32_t baud, SerialPortError& error) {
  auto port = std::make_unique<Port>();
  // A path is taken as it is; Qt reads a bare name as one under /dev.
  port->qt.setPortName(QString::fromLocal8Bit(device.data(), static_cast<qsizetype>(device.size())));
  if (IsNoDevice(port->qt.portName().contains('/') ? port->qt.portName() : "/dev/" + port->qt.portName(), error)) {
    return nullptr;
  }
  if (!port->qt.open(QIODevice::WriteOnly)) {
    error = ErrorOf(port->qt);
    return nullptr;
  }
  if (!Configure(port->qt, baud)) {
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
