// Stands in for the experimenter at message boxes: while it lives, no box is
// shown; each is answered with OK and its text kept, in order.
#pragma once

#include <string>
#include <vector>

#include "testing/hooks.h"

class MessageBoxRecorder {
 public:
  MessageBoxRecorder() {
    platform::testing::SetMessageBoxResponder([this](const platform::testing::MessageBoxCall& call) {
      m_texts.push_back(call.text);
      return IDOK;
    });
  }
  ~MessageBoxRecorder() { platform::testing::SetMessageBoxResponder({}); }
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  const std::vector<std::string>& Texts() const { return m_texts; }
  void Clear() { m_texts.clear(); }

 private:
  std::vector<std::string> m_texts;
};
