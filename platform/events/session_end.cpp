#include "platform/events/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

#include "platform/events/session_end_seams.h"
#include "platform/message_queue.h"
#include "platform/system.h"

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> g_ending{false};
// The first of kEndSignals that came; 0 while none has.
std::atomic<int> g_signal{0};
// The handler's only way to wake the GUI thread: a byte into this pipe.
int g_wakeUp[2] = {-1, -1};

void OnEndSignal(int signal) {
  int none = 0;
  g_signal.compare_exchange_strong(none, signal);
  g_ending.store(true);
  const char byte = 1;
  // Nothing to do when the pipe is full: a byte is already waiting.
  [[maybe_unused]] const ssize_t written = write(g_wakeUp[1], &byte, 1);
}

void TakeWakeUps() {
  char bytes[64];
  while (read(g_wakeUp[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace

namespace platform {

void ListenForSessionEnd() {
  if (g_wakeUp[0] >= 0 || pipe2(g_wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    TakeWakeUps();
    PostQuitMessage(0);
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

bool SessionEnding() { return g_ending.load(); }

const char* EndingSignal() {
  switch (g_signal.load()) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "";
  }
}

void MarkSessionEnding() { g_ending.store(true); }

namespace testing {
void SetSessionEndingForTesting(bool ending, int signal) {
  g_ending.store(ending);
  g_signal.store(ending ? signal : 0);
}
}  // namespace testing

}  // namespace platform
