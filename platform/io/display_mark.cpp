#include "platform/display_mark.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The held mark's open file; -1 while none is held.
int g_markFd = -1;

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// "<runtime folder>/brenzil-experiment-<uid>-<display>": the runtime folder
// is the user's own, and the user's ID is in the name where it falls back
// to /tmp.
std::string MarkPath() {
  std::string folder = Variable("XDG_RUNTIME_DIR");
  if (folder.empty() || folder[0] != '/') folder = "/tmp";
  std::string display = MarkedDisplayName();
  std::replace(display.begin(), display.end(), '/', '_');
  return folder + "/brenzil-experiment-" + std::to_string(::getuid()) + "-" + display;
}

// A lock on the file's first byte, held by one open file description.
struct flock FirstByte(short type) {
  struct flock range;
  std::memset(&range, 0, sizeof range);
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_len = 1;
  return range;
}

}  // namespace

std::string MarkedDisplayName() {
  const std::string wayland = Variable("WAYLAND_DISPLAY");
  return wayland.empty() ? Variable("DISPLAY") : wayland;
}

bool MarkDisplayBusy(bool busy) {
  if (!busy) {
    if (g_markFd >= 0) ::close(g_markFd);  // frees the lock
    g_markFd = -1;
    return true;
  }
  if (g_markFd >= 0) return true;
  const int fd = ::open(MarkPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  struct flock range = FirstByte(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    ::close(fd);
    return false;
  }
  g_markFd = fd;
  return true;
}

bool DisplayBusyElsewhere() {
  const int fd = ::open(MarkPath().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct flock range = FirstByte(F_WRLCK);
  const bool marked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  ::close(fd);
  return marked;
}

}  // namespace platform
