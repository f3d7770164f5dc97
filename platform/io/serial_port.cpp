#include "platform/serial_port.h"

#include <unistd.h>
#include <QSerialPort>
#include <cerrno>

#include "platform/translation.h"

namespace platform {

struct SerialPort::Port {
  QSerialPort qt;
};

namespace {

std::string ReasonOf(const QSerialPort& port) {
  switch (port.error()) {
    case QSerialPort::DeviceNotFoundError: return Tr("そのデバイスがありません（接続と名前を確かめてください）");
    case QSerialPort::PermissionError:
      return Tr("開く許可がないか、ほかのプログラムが使っています（dialout グループへの参加が必要なことがあります）");
    case QSerialPort::OpenError: return Tr("すでに開かれています");
    case QSerialPort::UnsupportedOperationError: return Tr("この設定（ボーレートなど）を受け付けません");
    default: return Tr("シリアルポートとして開けません（") + port.errorString().toStdString() + Tr("）");
  }
}

bool Configure(QSerialPort& port, std::int32_t baud) {
  return port.setBaudRate(baud) && port.setDataBits(QSerialPort::Data8) && port.setParity(QSerialPort::NoParity) &&
         port.setStopBits(QSerialPort::OneStop) && port.setFlowControl(QSerialPort::NoFlowControl);
}

}  // namespace

SerialPort::SerialPort(std::unique_ptr<Port> port) : m_port(std::move(port)) {}
SerialPort::~SerialPort() = default;

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::int32_t baud, std::string& reason) {
  auto port = std::make_unique<Port>();
  // A path is taken as it is; Qt reads a bare name as one under /dev.
  port->qt.setPortName(QString::fromLocal8Bit(device.data(), static_cast<qsizetype>(device.size())));
  if (!port->qt.open(QIODevice::WriteOnly)) {
    reason = ReasonOf(port->qt);
    return nullptr;
  }
  if (!Configure(port->qt, baud)) {
    reason = ReasonOf(port->qt);
    return nullptr;
  }
  return std::unique_ptr<SerialPort>(new SerialPort(std::move(port)));
}

bool SerialPort::WriteByte(std::uint8_t byte) {
  const int handle = m_port->qt.handle();
  for (;;) {
    const ssize_t written = ::write(handle, &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace platform
