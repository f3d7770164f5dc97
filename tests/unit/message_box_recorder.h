// Stands in for the experimenter at message boxes: while it lives, no box is
// shown; each is answered with OK and its text kept, in order.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hooks.h"

class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    platform::testing::SetMessageBoxResponder([this](const platform::testing::MessageBoxCall& call) {
      m_texts.push_back(call.text);
      if (m_look) m_look(call.text);
      return IDOK;
    });
  }
  ~MessageBoxRecorder() { platform::testing::SetMessageBoxResponder({}); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  const std::vector<std::string>& Texts() const { return m_texts; }
  void Clear() { m_texts.clear(); }
  // `look` sees each box's text while the box is up: what the disk holds
  // at that moment is what a crash there would leave.
  void OnBox(std::function<void(const std::string&)> look) { m_look = std::move(look); }

 private:
  std::vector<std::string> m_texts;
  std::function<void(const std::string&)> m_look;
};
