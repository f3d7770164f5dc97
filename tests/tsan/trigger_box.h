// The trigger box of the threads' tests: the trigger port opened on a plain
// file (platform_stand_ins.cpp opens the port as a file), with a pulse, so
// that the port's own thread writes each 0, and its bytes read back.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "experiment/trial/trigger_port.h"

inline constexpr int kPictureCode = 83, kProbeCode = 69;

class TriggerBox {
 public:
  // A file of `name` (and the process id) in the temporary folder.
  explicit TriggerBox(const std::string& name)
      : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::ofstream{m_path};
  }
  ~TriggerBox() {
    Close();
    std::filesystem::remove(m_path);
  }
  TriggerBox(const TriggerBox&) = delete;
  TriggerBox& operator=(const TriggerBox&) = delete;

  // The port opened on the file, its 0 written 2 ms after each code.
  bool Open() {
    TriggerSettings settings;
    settings.port = m_path.string();
    settings.pictureCode = kPictureCode;
    settings.probeCode = kProbeCode;
    settings.pulseMs = 2;
    m_port = OpenTriggerPort(settings).port;
    return m_port != nullptr;
  }
  // The open port, as a trial is handed it; null before Open and after Close.
  TriggerPort* Port() const { return m_port.get(); }
  // The owed 0 written, and the port closed.
  void Close() { m_port.reset(); }

  // What the port wrote, once it is closed.
  std::vector<int> Bytes() const {
    std::ifstream in(m_path, std::ios::binary);
    std::vector<int> bytes;
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it)
      bytes.push_back(static_cast<unsigned char>(*it));
    return bytes;
  }

 private:
  std::filesystem::path m_path;
  std::unique_ptr<TriggerPort> m_port;
};
