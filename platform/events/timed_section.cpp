/*
 * Brackets a stretch in which input arrivals are listened for: the beginning starts the display
 * server's listener and, on X11, raises Qt's event reader thread; the end stops the listeners and
 * restores that thread's scheduling. Sections do not nest: a second begin does nothing, and the
 * first end closes the section. The state is in plain globals, so both calls belong on one thread.
 */
#include "platform/timed_section.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/time/thread_priority.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input_arrival.h"
#include "platform/x11/input_arrival.h"
#include "platform/x11/on_x11.h"

namespace {

// The name Qt's xcb platform gives the thread that reads the X connection.
constexpr char kEventReaderName[] = "QXcbEventQueue";

struct RaisedThread {
  pid_t tid;
  platform::ThreadScheduling previous;
};

// Empty when the reader was not found or could not be raised; the end then has nothing to restore.
std::optional<RaisedThread> g_raisedReader;
bool g_inSection = false;

// The id of this process's thread with that name, if there is one.
std::optional<pid_t> ThreadNamed(const std::string& name) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    // Linux keeps at most 15 characters of a thread's name; the 14 of kEventReaderName fit, so
    // whole names can be compared.
    if (comm == name) return static_cast<pid_t>(std::stol(task.path().filename().string()));
  }
  return std::nullopt;
}

void RaiseEventReader() {
  const std::optional<pid_t> reader = ThreadNamed(kEventReaderName);
  if (!reader) return;
  if (const auto previous = platform::RaiseToRealTime(*reader)) g_raisedReader = RaisedThread{*reader, *previous};
}

}  // namespace

void BeginTimedSection() {
  if (g_inSection) return;
  g_inSection = true;
  if (platform::OnWayland()) platform::StartWaylandArrivalListener(platform::QtWaylandDisplay());
  if (!platform::OnX11()) return;
  platform::StartArrivalListener();
  RaiseEventReader();
}

void EndTimedSection() {
  if (!g_inSection) return;
  g_inSection = false;
  platform::StopArrivalListener();
  platform::StopWaylandArrivalListener();
  if (g_raisedReader) platform::RestoreScheduling(g_raisedReader->tid, g_raisedReader->previous);
  g_raisedReader.reset();
}
