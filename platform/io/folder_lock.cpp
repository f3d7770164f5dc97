#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

int OpenFolder(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// The mark's record lock: the directory's first byte. A read lock needs
// only a directory opened for reading, and a test for a write lock finds it.
struct flock MarkRange(short type) {
  struct flock range;
  std::memset(&range, 0, sizeof range);
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = 0;
  range.l_len = 1;
  return range;
}

}  // namespace

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Take(const std::string& path) {
  Release();
  const int fd = OpenFolder(path);
  if (fd < 0) return Result::Failed;
  int taken = 0;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken == 0) {
    m_fd = fd;
    return Result::Held;
  }
  const bool elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  return elsewhere ? Result::HeldElsewhere : Result::Failed;
}

void FolderLock::Release() {
  MarkBusy(false);
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor of the open directory frees its lock
  m_fd = -1;
}

bool FolderLock::MarkBusy(bool busy) {
  if (!busy || m_fd < 0) {
    if (m_busyFd >= 0) ::close(m_busyFd);  // frees the mark
    m_busyFd = -1;
    return !busy;
  }
  if (m_busyFd >= 0) return true;
  // Opened again, so that the mark is this open directory's alone.
  const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock range = MarkRange(F_RDLCK);
  if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    ::close(fd);
    return false;
  }
  m_busyFd = fd;
  return true;
}

bool FolderLock::BusyElsewhere(const std::string& path) {
  const int fd = OpenFolder(path);
  if (fd < 0) return false;
  struct flock range = MarkRange(F_WRLCK);
  const bool marked = ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  ::close(fd);
  return marked;
}

}  // namespace platform
