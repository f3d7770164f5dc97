// A lock on a folder itself, not on a file in it: an advisory lock (flock)
// on the directory, held by one open directory of one process at a time. No
// file's removal or renaming frees it; the system gives it back when the
// holder closes it or ends, however it ends (kill -9 included), so a lock
// is never left behind.
//
// Beside it the holder can raise a busy mark, a record lock that other
// processes can see without taking anything (an open-file-description read
// lock on the directory's first byte, freed the same way): a second program
// can tell a holder that is busy from one that is idle.
#pragma once

#include <string>

namespace platform {

class FolderLock {
 public:
  enum class Result {
    Held,           // this object holds the lock now
    HeldElsewhere,  // another open directory (another program) holds it
    Failed,         // the folder cannot be opened, or the lock not taken
  };

  FolderLock() = default;
  ~FolderLock();  // gives the lock and the mark back
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Opens the folder at `path` and takes its lock without waiting. A lock
  // this object held before is given back first.
  Result Take(const std::string& path);
  // Gives the lock and the busy mark back.
  void Release();
  bool Held() const { return m_fd >= 0; }

  // Raises or lowers the busy mark on the held folder; false when it cannot
  // be raised (or nothing is held).
  bool MarkBusy(bool busy);
  // True while another open directory holds a busy mark on the folder at
  // `path`.
  static bool BusyElsewhere(const std::string& path);

 private:
  int m_fd = -1;
  int m_busyFd = -1;  // the directory opened again for the mark
};

}  // namespace platform
