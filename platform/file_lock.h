// An advisory lock on a file (flock), held by one open file of one process
// at a time: a second program that asks for it is refused while the first
// keeps it. The system gives it back when the holder closes it or ends,
// however it ends (kill -9 included), so a lock is never left behind.
#pragma once

#include <string>

namespace platform {

class FileLock {
 public:
  enum class Result {
    Held,           // this object holds the lock now
    HeldElsewhere,  // another open file (another program) holds it
    Failed,         // the file cannot be opened or made, or the lock not taken
  };

  FileLock() = default;
  ~FileLock();  // gives the lock back
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (creating it when missing) the file at path and takes its lock
  // without waiting. A lock this object held before is given back first.
  Result Take(const std::string& path);
  // Gives the lock back and closes the file; the file stays.
  void Release();
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace platform
