/*
 * Opens the serial port the settings name and writes marker codes to it, each followed by a 0 when
 * a pulse is set. OpenTriggerPort checks the settings before it touches the device and turns a
 * failure into a translated message. Send writes the code on the caller's thread and leaves a due
 * time, by which a second thread writes the 0. Both work under one mutex.
 */
#include "experiment/trial/trigger_port.h"

#include <utility>

#include "platform/monotonic_clock.h"
#include "platform/serial_port.h"
#include "platform/translation.h"

namespace {

// Marked for translation here, translated where the message is shown.
constexpr const char* kCannotOpen = platform::TrNoop("トリガーポートを開けないため、実験を始められません。\nポート: ");
constexpr const char* kFix = platform::TrNoop(
    "\n\nVorlith.ini の trigger_port と trigger_ の設定を確かめてください"
    "（トリガーを使わないときは trigger_port を空にします）。");

// Why the port could not be opened, as the experimenter reads it.
std::string ReasonText(const platform::SerialPortError& error) {
  using platform::SerialPortFailure;
  switch (error.failure) {
    case SerialPortFailure::NoSuchDevice:
      return platform::Tr("そのデバイスがありません（接続と名前を確かめてください）");
    case SerialPortFailure::NotADevice:
      return platform::Tr(
          "デバイスではありません（通常のファイル、FIFO、フォルダなど）。シリアルポートのデバイス（/dev/ttyUSB0 "
          "など）を指定してください");
    case SerialPortFailure::NoPermission:
      return platform::Tr(
          "開く許可がないか、ほかのプログラムが使っています（dialout グループへの参加が必要なことがあります）");
    case SerialPortFailure::AlreadyOpen: return platform::Tr("すでに開かれています");
    case SerialPortFailure::SettingsRefused: return platform::Tr("この設定（ボーレートなど）を受け付けません");
    // Falls to the message below, which quotes the system's own text.
    case SerialPortFailure::Other: break;
  }
  return platform::Tr("シリアルポートとして開けません（") + error.systemText + platform::Tr("）");
}

// 0 is excluded because it ends a pulse, and 255 is the most a byte holds: the constructor's cast
// would turn 256 into 0.
bool IsCode(std::int32_t code) { return code >= 1 && code <= 255; }

// Every setting out of its range, each named with its value, one a line;
// empty when all are in range.
std::string SettingsOutOfRange(const TriggerSettings& s) {
  std::string bad;
  // Appended piece by piece: GCC 12 warns (-Wrestrict) about a literal +
  // a temporary string at -O3.
  const auto add = [&bad](const char* key, std::int32_t value, const std::string& range) {
    if (!bad.empty()) bad += '\n';
    bad += key;
    bad += " = ";
    bad += std::to_string(value);
    bad += range;
  };
  if (s.baud <= 0) add("trigger_baud", s.baud, platform::Tr("（1 以上のボーレート）"));
  if (!IsCode(s.pictureCode)) add("trigger_picture", s.pictureCode, platform::Tr("（1～255 のコード）"));
  if (!IsCode(s.probeCode)) add("trigger_probe", s.probeCode, platform::Tr("（1～255 のコード）"));
  if (s.pulseMs < 0) add("trigger_pulse_ms", s.pulseMs, platform::Tr("（0 以上のミリ秒）"));
  return bad;
}

}  // namespace

TriggerPort::TriggerPort(std::unique_ptr<platform::SerialPort> serial, const TriggerSettings& settings)
    : m_serial(std::move(serial)),
      m_picture(static_cast<std::uint8_t>(settings.pictureCode)),
      m_probe(static_cast<std::uint8_t>(settings.probeCode)),
      m_pulse(settings.pulseMs) {
  // Started in the body, once the members the thread uses are built. A pulse of 0 needs no thread,
  // as Send then never sets a due time.
  if (m_pulse.count() > 0) m_zeroWriter = std::thread([this] { WriteZerosWhenDue(); });
}

TriggerPort::~TriggerPort() {
  {
    std::lock_guard lock(m_mutex);
    WriteOwedZero();
    // Set under the mutex, so the thread cannot miss it between testing the flag and starting to
    // wait.
    m_closing = true;
  }
  m_wake.notify_one();
  if (m_zeroWriter.joinable()) m_zeroWriter.join();
}

std::int64_t TriggerPort::Send(Marker marker) {
  std::unique_lock lock(m_mutex);
  WriteOwedZero();
  const std::int64_t sent = platform::MonotonicNs();
  if (!m_serial->WriteByte(marker == Marker::Picture ? m_picture : m_probe)) return kNoTrigger;
  if (m_pulse.count() == 0) return sent;
  // Reached only when the code was written, so a refused code owes no 0. With a 10 ms pulse, a
  // code at 0 ms owes its 0 at 10 ms; another at 4 ms writes that 0 first and moves the due time
  // to 14 ms.
  m_zeroDue = Clock::now() + m_pulse;
  lock.unlock();
  m_wake.notify_one();
  return sent;
}

void TriggerPort::WriteOwedZero() {
  if (!m_zeroDue) return;
  m_serial->WriteByte(0);
  m_zeroDue.reset();
}

// Every wake-up rechecks the flag and the due time, so an early or outdated one only leads to
// another wait. Waiting releases the mutex, which lets Send in.
void TriggerPort::WriteZerosWhenDue() {
  std::unique_lock lock(m_mutex);
  while (!m_closing) {
    if (!m_zeroDue) {
      m_wake.wait(lock);
    } else if (Clock::now() < *m_zeroDue) {
      m_wake.wait_until(lock, *m_zeroDue);
    } else {
      WriteOwedZero();
    }
  }
}

TriggerPortOpening OpenTriggerPort(const TriggerSettings& settings) {
  // Null port with an empty refusal: Open() is true, so the experiment may start without triggers.
  if (settings.port.empty()) return {};
  if (const std::string bad = SettingsOutOfRange(settings); !bad.empty()) {
    return {nullptr, platform::Tr(kCannotOpen) + settings.port + platform::Tr("\n設定が範囲外です: ") + bad +
                         platform::Tr(kFix)};
  }
  platform::SerialPortError error;
  std::unique_ptr<platform::SerialPort> serial = platform::SerialPort::Open(settings.port, settings.baud, error);
  if (!serial) {
    return {nullptr, platform::Tr(kCannotOpen) + settings.port + platform::Tr("\n理由: ") + ReasonText(error) +
                         platform::Tr(kFix)};
  }
  return {std::make_unique<TriggerPort>(std::move(serial), settings), {}};
}
