// A pseudo-terminal pair standing in for a serial device: the program opens
// the slave's path as its trigger port, the test reads what arrives at the
// master, raw, byte for byte.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

class PseudoTerminal {
 public:
  PseudoTerminal() {
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
    m_device = ptsname(m_master);
    termios raw{};
    tcgetattr(m_master, &raw);
    cfmakeraw(&raw);
    tcsetattr(m_master, TCSANOW, &raw);
    // Held open, so that the bytes stay readable after the program has
    // closed its side.
    m_slave = open(m_device.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (m_slave >= 0) close(m_slave);
    if (m_master >= 0) close(m_master);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ready() const { return m_slave >= 0; }
  // The path the program opens, e.g. /dev/pts/3.
  const std::string& Device() const { return m_device; }

  // One byte, waiting up to `timeoutMs` for it; false when none came.
  bool ReadOne(int timeoutMs = 1000) {
    pollfd ready{m_master, POLLIN, 0};
    unsigned char byte = 0;
    return poll(&ready, 1, timeoutMs) > 0 && read(m_master, &byte, 1) == 1;
  }

  // Every byte that has arrived, once none has come for `quietMs`.
  std::vector<int> Bytes(int quietMs = 200) {
    std::vector<int> bytes;
    pollfd ready{m_master, POLLIN, 0};
    while (poll(&ready, 1, quietMs) > 0) {
      unsigned char chunk[256];
      const ssize_t got = read(m_master, chunk, sizeof chunk);
      if (got <= 0) break;
      bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
  }

 private:
  int m_master = -1;
  int m_slave = -1;
  std::string m_device;
};
