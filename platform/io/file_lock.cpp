/*
 * Holds an exclusive flock on a file, created when absent, for as long as its descriptor stays
 * open. Take never waits for another holder and reports a lock held elsewhere apart from other
 * failures.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileLock::~FileLock() { Release(); }

FileLock::Result FileLock::Take(const std::string& path) {
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Result::Failed;
  int taken = 0;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken == 0) {
    m_fd = fd;
    return Result::Held;
  }
  // Read before the close, which may overwrite errno.
  const bool elsewhere = errno == EWOULDBLOCK;
  ::close(fd);
  return elsewhere ? Result::HeldElsewhere : Result::Failed;
}

void FileLock::Release() {
  if (m_fd < 0) return;
  ::close(m_fd);  // closing the only descriptor of the open file frees its lock
  m_fd = -1;
}

}  // namespace platform
